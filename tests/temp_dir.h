// Fresh folders for the files of one test, in the system's folder of
// temporary files: /tmp on POSIX, the user's temporary folder on Windows.
#ifndef KAVO_TESTS_TEMP_DIR_H
#define KAVO_TESTS_TEMP_DIR_H

#include <string>

// Makes a new folder whose name begins with `stem` and that no other test
// has; returns its path, empty when none could be made.
std::string temp_dir_make(const char* stem);

// Removes the folder with everything in it.
void temp_dir_remove(const std::string& path);

#endif  // KAVO_TESTS_TEMP_DIR_H
