// job_values.cpp - storage for the run's job values.
#include "model/job_values.h"

int16_t currentSetup = 0;
int16_t copies = 1;
bool userMode = false;
int16_t fontsLoaded = 0;
uint16_t commandCount = 0;
int16_t fontHeightDots = 0;
int16_t fontAscentDots = 0;
char setupDescription[20][24] = {};
TagList tagList = {};

void clearTags() { tagList = {}; }
