// main.cpp - the brevix program: command line, then the application.
#include "app/main_program.h"

int main(int argc, char** argv) { return brevixMain(argc, argv); }
