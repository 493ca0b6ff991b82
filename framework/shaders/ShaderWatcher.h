#pragma once

#include "base/FileStamp.h"

#include <windows.h>

#include <string>
#include <vector>

namespace tovrel {

// Watches the folders of a program's shader files and says when the files may have changed, so
// that the caller reads them again and compares. A folder is watched, not a file, because editors
// replace files: a temporary file renamed over the old one, or the old one deleted and written
// anew. Start watching before the files are first read, so that no save falls between the two.
//
// A change notification is not a finished save: an editor may truncate a file and write it in
// several steps, or save twice in quick succession. So a notification only starts a settle time,
// and poll says "changed" once the watched files have stood still for that long. Only a change
// of a watched file itself (its presence, size or time of writing) counts: a log written beside a
// shader all the time keeps the folder busy, not the shader, and is never reported.
//
// A folder that goes away or is replaced (deleted, deleted and made again, or renamed away with
// another renamed into its place: the notification stays with the old folder, and the new one
// raises none) is noticed within `folderCheckPeriod` milliseconds, the period in which every
// folder is looked at. One that is gone is let go and looked for again each period; when it is
// back, or another stands in its place, it is watched again and reported as one change, since its
// files changed with it and raised no notification.
//
// Times are milliseconds of one clock the caller chooses (GetTickCount64 in a program); nothing
// here reads the time itself.
class ShaderWatcher {
public:
    static constexpr DWORD settleTime = 100;
    static constexpr DWORD folderCheckPeriod = 250;

    ShaderWatcher() = default;
    ~ShaderWatcher();

    ShaderWatcher(const ShaderWatcher&) = delete;
    ShaderWatcher& operator=(const ShaderWatcher&) = delete;

    // Watches the folders of these files, relative to the working directory, each folder once;
    // whatever was watched before is let go.
    void watch(const std::vector<std::string>& files);
    // Lets go of every folder.
    void stop();

    // The notifications of the folders being watched, to wait on: signalled when something in a
    // folder changed. Valid until the next watch, stop or poll.
    const HANDLE* handles() const { return notifications.data(); }
    DWORD handleCount() const { return static_cast<DWORD>(notifications.size()); }
    // Milliseconds from `now` until poll has something to do with no handle signalled: what is
    // left of the settle time or of the folder check period, INFINITE when nothing is watched.
    DWORD waitTimeout(ULONGLONG now) const;

    // Takes in the signalled notifications (and re-arms them), looks at the folders when the
    // period has come round, and answers true once after the files have settled from a change.
    // Between the looks, when nothing has happened, it costs one wait with a zero timeout.
    bool poll(ULONGLONG now);
    // The watched files that changed since the last call, each once, as given to watch: after poll
    // answered true, what the save was. Every file of a folder that went or came counts.
    std::vector<std::string> takeChanges();

private:
    // Which folder a path names: its volume, file index and creation time, which a folder made
    // anew under the same name does not share (a file system may give it the old index again).
    struct Identity {
        DWORD volume = 0;
        DWORD indexHigh = 0;
        DWORD indexLow = 0;
        FILETIME created = {};
        bool operator==(const Identity& other) const
        {
            return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow &&
                   CompareFileTime(&created, &other.created) == 0;
        }
    };

    struct Folder {
        std::string path;
        HANDLE notification = INVALID_HANDLE_VALUE; // INVALID_HANDLE_VALUE while missing
        Identity identity;
    };

    struct File {
        std::string path;
        std::size_t folder = 0;
        FileStamp state;
    };

    static bool identify(const std::string& path, Identity& identity);
    bool startWatching(Folder& folder);
    void letGo(Folder& folder);
    bool isStillThere(const Folder& folder) const;
    bool filesChanged(std::size_t folder);
    void changed(ULONGLONG now);
    void takeSignals(ULONGLONG now);
    void checkFolders(ULONGLONG now);
    void listNotifications();

    void noteChange(const std::string& path);
    void filesOfFolderChanged(std::size_t folder);

    std::vector<Folder> folders;
    std::vector<File> watchedFiles;
    std::vector<std::string> changes;
    // The notifications of the folders being watched, and the folder of each.
    std::vector<HANDLE> notifications;
    std::vector<std::size_t> notifiedFolders;
    bool settling = false;
    // The start of the settle time: the first notification, or the last change of a watched file.
    ULONGLONG lastChange = 0;
    ULONGLONG nextCheck = 0;
};

} // namespace tovrel
