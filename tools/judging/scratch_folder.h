// The run's folder for compiling and judging, under TMPDIR, removed at the end or on a stop signal,
// or by a later run once its run is gone. A full TMPDIR is named as such, never the data's fault.
#pragma once

#include <string>

class ScratchFolder {
public:
    // Throws ToolFault naming TMPDIR if the folder cannot be made, or its
    // programs could not run there.
    explicit ScratchFolder(const std::string& tool);
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder();

    // The folder, as an absolute path.
    [[nodiscard]] const std::string& path() const { return path_; }
    // TMPDIR as messages name it: "TMPDIR (/tmp)".
    [[nodiscard]] const std::string& place() const { return place_; }

    // Makes the folder `relative` in it, and those above. Writes `bytes` as
    // the new file `relative`, `shown` naming it. Both throw ToolFault naming
    // TMPDIR.
    void make_folder(const std::string& relative) const;
    void write_file(const std::string& relative, const std::string& bytes, const std::string& shown) const;

    // When a program that wrote into the folder failed, saying `said`: why
    // TMPDIR is to blame (a full disk or quota, as the program's words or
    // the free space tell), or empty if it is not.
    [[nodiscard]] std::string out_of_room(const std::string& said) const;

private:
    std::string path_;
    std::string place_;
    int lock_ = -1;  // held while the run lasts
    int stop_slot_ = -1;
};
