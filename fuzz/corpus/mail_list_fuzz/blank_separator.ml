 
*
Ann
 
Bob
