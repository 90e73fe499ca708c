// data_file_check.h - the data files a command-line print job is about to
// read, checked before it sends anything: a FIFO or device under one of
// their names (the setup file, BRX.IMB, a soft font, a picture) refuses the
// job at once with exit code 1, naming the file. The opens themselves never
// block (plat::open_data_file); this only makes the refusal a clear one.
#pragma once

#include <string>
#include <vector>

// True when path exists and is not a regular file.
bool isSpecialFile(const std::string& path);

// The first of paths that is a special file, told on standard error as
// "brevix: PATH is not a regular file; nothing was printed"; false when none.
bool refuseSpecialFiles(const std::vector<std::string>& paths);

// The files the current setup's envelope job reads: BRX.IMB when barcodes
// are on, the slots' soft fonts, the pictures.
std::vector<std::string> envelopeJobFiles();
