#include "platform/runtime_folder.h"

#if defined(__unix__) || defined(__APPLE__)
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

bool RuntimeFolder::create(const std::string& temp_folder) {
    remove();
    std::string name = temp_folder + "/quillon-runtime-" + std::to_string(getuid()) + "-XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    // mkdtemp makes a folder that did not exist, with mode 0700, owned by the user.
    if (mkdtemp(buffer.data()) == nullptr)
        return false;
    path_ = buffer.data();
    return true;
}

void RuntimeFolder::remove() {
    if (path_.empty())
        return;
    if (DIR* dir = opendir(path_.c_str())) {
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            // unlink removes a file or a symbolic link itself, never what a link points to, and
            // fails on a folder.
            unlink((path_ + "/" + name).c_str());
        }
        closedir(dir);
    }
    rmdir(path_.c_str());
    path_.clear();
}
#else
bool RuntimeFolder::create(const std::string&) {
    return false;
}
void RuntimeFolder::remove() {}
#endif
