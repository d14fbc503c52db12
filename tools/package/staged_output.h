// OUT_DIR as make_problem fills it: a folder that is new, empty, or an earlier
// output of make_problem exactly as it wrote it, which a manifest, SHA256SUMS,
// tells. Nothing else is ever removed or changed. The new output is made in a
// private staging folder beside OUT_DIR and put in place in one step, so that
// OUT_DIR holds the complete old output or the complete new one at every
// moment, a kill included. The old one goes into the staging folder, which a
// marker inside tells from anyone else's, and a later run finishes what a
// killed one left there. Runs into the same place take turns.
#pragma once

#include <string>
#include <vector>

class StagedOutput {
public:
    // Takes the place `out_dir` for this run. `read_folders` are the folders
    // the run reads, which it must neither be, hold nor lie in; they are
    // compared by identity, so no other path to them gets past. Nor may it
    // be or hold the working folder. Throws ToolFault, changing nothing,
    // when the place is not one to write.
    StagedOutput(const std::string& out_dir, const std::vector<std::string>& read_folders);
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;
    ~StagedOutput();

    // OUT_DIR, with any link resolved.
    [[nodiscard]] const std::string& target() const { return target_; }
    // A file of the new output, at `path` relative to it.
    void add_file(const std::string& path, const std::string& bytes);

    // Writes the manifest and puts the new output in place of the old, if
    // the old is still as make_problem wrote it (else throws ToolFault,
    // changing nothing), with the folder's owner, mode, group, extended
    // attributes and ACL; the old one is then removed. Should something be
    // added to it in the last instant, it is kept beside, and the warning
    // returned says where; as it does if a file of it cannot be removed.
    std::string commit();

private:
    void lock_parent();
    void clean_stale() const;
    void refuse_unless_ours() const;
    void make_staging();

    std::string target_;
    std::string parent_;
    std::string name_;
    std::string staging_;
    int lock_ = -1;
    bool committed_ = false;
    std::vector<std::pair<std::string, std::string>> written_;  // path, SHA-256
};
