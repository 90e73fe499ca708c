*
*
*
*
Mr. Tobias Fernwhistle
12 Imaginary Lane
Nowhere Falls, OR 97999
*
*
Ms. Petunia Quillfeather
Apt. 4B
88 Makebelieve Avenue
Fablewood, VT 05999
*
*
Dr. Ambrose Thistledown
Thistledown Veterinary Clinic
301 Pretend Parkway
Storyville, KS 66999
*
*
Acme Widget Supply Co.
Attn: Order Desk
7 Nonesuch Industrial Road
Gadgetton, OH 44999
*
*
Mrs. Clementine Bogglesworth
45 Whimsy Court
Dreamham, ME 04999
*
*
Mr. Barnaby Puddlefoot
PO Box 1234
Mythic Springs, NM 87999
*
*
Ms. Oona Figgleton
Figgleton Fictional Books
9 Storybook Row, Suite 100
Talesburg, PA 19999
*
*
Cornelius Wobblebottom
2200 Fantasia Boulevard
Imagination City, CA 90999
*
*
Dr. Henrietta Glimmerstone
Department of Invented Studies
Make-Up University
Legendtown, MA 02999
*
*
Mr. Percival Snodgrass-Tumble
16 Hypothetical Street
Notaville, TX 75999
*
*
Ms. Winifred Nettlebury
501 Parable Place
Lorehaven, WA 98999
*
*
Gumdrop Harbor Rowing Club
c/o Mr. Ezra Moonpenny
3 Allegory Lane
Fictionfield, IL 62999