// OUT_DIR as make_problem fills it: new, empty, or an earlier output of its own, replaced in one step so
// that a kill leaves the whole old output or the whole new one, and nothing of anyone else's is touched.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "common/file_io.h"

class StagedOutput {
public:
    // Refuses (ToolFault, nothing changed) an OUT_DIR that is, holds or lies in one of `read_folders`,
    // by identity, or holds the working folder: the swap would take either away.
    StagedOutput(const std::string& out_dir, const std::vector<std::string>& read_folders);
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;
    ~StagedOutput();

    // OUT_DIR, with any link resolved.
    [[nodiscard]] const std::string& target() const { return target_; }
    // A file of the new output, at `path` relative to it.
    void add_file(const std::string& path, const std::string& bytes);

    // Puts the new output, with its manifest and the old folder's owner, mode, group and extended
    // attributes, in place of the old; returns a warning where some of the old stays beside.
    std::string commit();

private:
    void lock_parent();
    void finish_killed_runs() const;
    void refuse_unless_ours() const;
    void make_staging();

    std::string target_;
    std::string parent_;
    std::string name_;
    std::string staging_;
    Fd lock_;
    bool committed_ = false;
    std::vector<std::pair<std::string, std::string>> written_;  // path, SHA-256
};
