// sample_list.h - the sample mail list a new installation starts with.
#pragma once

#include <string>

// True when the file at path holds the sample list exactly as installed: a
// list the user has not made their own yet.
bool isUntouchedSampleList(const std::string& path);
