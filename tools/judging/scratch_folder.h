// The run's own folder for compiling and judging, made with mkdtemp under
// TMPDIR (/tmp when it is unset or empty; a relative one is taken from the
// current folder, as mktemp takes it) and removed, with all in it, at the
// end, or when SIGINT, SIGTERM or SIGHUP stops the tool; a later run removes
// those of runs that are gone (a SIGKILL), and no other folder.
// A full or unwritable TMPDIR is a fault of the place, named as TMPDIR, never
// of the data or of a source.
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
