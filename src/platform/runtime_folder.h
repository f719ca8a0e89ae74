#pragma once

#include <string>

// A private folder for Qt's runtime files (XDG_RUNTIME_DIR) where the session gives none, as on a
// bare X server or in a test run: made new for this run in the temporary folder, readable and
// writable by the user alone, and removed again when the run ends. Only the folder this run made
// is ever removed, with the files Qt left in it.
class RuntimeFolder {
  public:
    RuntimeFolder() = default;
    ~RuntimeFolder() { remove(); }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

    // Makes a new folder <temp>/quillon-runtime-<uid>-XXXXXX with mode 0700; false when none
    // could be made (the path then stays empty).
    bool create(const std::string& temp_folder);
    const std::string& path() const { return path_; }
    // Removes the folder and the plain files in it; a folder inside it (which Qt does not make)
    // keeps it in place. Nothing happens when this object made no folder.
    void remove();

  private:
    std::string path_;
};
