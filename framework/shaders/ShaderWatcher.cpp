#include "ShaderWatcher.h"

#include "base/PathNames.h"
#include "base/WideText.h"

#include <algorithm>

namespace tovrel {

namespace {

// What an editor's save changes in the folder: a file written, made, renamed, deleted or resized.
const DWORD watchedChanges = FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE;

// The full path of the folder that holds a file, without a trailing separator except at a root.
std::string fullFolderOf(const std::string& file)
{
    const std::string full = fullPathName(file);
    // A path that names no file, such as one ending in a separator, is watched as it is.
    if (full.empty() || isPathSeparator(full.back()))
        return file;
    std::string folder = folderOf(full);
    if (folder.size() > 1 && isPathSeparator(folder.back()) && folder[folder.size() - 2] != ':')
        folder.pop_back();
    return folder;
}

} // namespace

ShaderWatcher::~ShaderWatcher()
{
    stop();
}

void ShaderWatcher::watch(const std::vector<std::string>& files)
{
    stop();
    for (const std::string& file : files) {
        const std::string path = fullFolderOf(file);
        std::size_t index = 0;
        while (index < folders.size() && !samePathName(folders[index].path, path))
            ++index;
        if (index == folders.size()) {
            Folder folder;
            folder.path = path;
            // A folder that is not there is looked for at the first poll.
            startWatching(folder);
            folders.push_back(folder);
        }
        File watched;
        watched.path = file;
        watched.folder = index;
        watched.state = fileStampOf(file);
        watchedFiles.push_back(watched);
    }
    // The first poll looks at every folder.
    nextCheck = 0;
    listNotifications();
}

void ShaderWatcher::stop()
{
    for (Folder& folder : folders) {
        if (folder.notification != INVALID_HANDLE_VALUE)
            FindCloseChangeNotification(folder.notification);
    }
    folders.clear();
    watchedFiles.clear();
    changes.clear();
    notifications.clear();
    notifiedFolders.clear();
    settling = false;
}

DWORD ShaderWatcher::waitTimeout(ULONGLONG now) const
{
    const ULONGLONG none = ~0ULL;
    ULONGLONG wait = none;
    const auto until = [now, &wait](ULONGLONG due) {
        const ULONGLONG left = due > now ? due - now : 0;
        if (left < wait)
            wait = left;
    };
    if (settling)
        until(lastChange + settleTime);
    if (!folders.empty())
        until(nextCheck);
    return wait == none ? INFINITE : static_cast<DWORD>(wait);
}

bool ShaderWatcher::poll(ULONGLONG now)
{
    takeSignals(now);
    // A folder renamed away, or another renamed into its place, raises no notification of the
    // folder watched: every folder is looked at once a period.
    if (now >= nextCheck) {
        checkFolders(now);
        nextCheck = now + folderCheckPeriod;
    }
    if (!settling || now - lastChange < settleTime)
        return false;
    settling = false;
    return true;
}

std::vector<std::string> ShaderWatcher::takeChanges()
{
    std::vector<std::string> taken;
    taken.swap(changes);
    return taken;
}

void ShaderWatcher::noteChange(const std::string& path)
{
    if (std::find(changes.begin(), changes.end(), path) == changes.end())
        changes.push_back(path);
}

bool ShaderWatcher::identify(const std::string& path, Identity& identity)
{
    // Opening a folder needs backup semantics; full sharing leaves it free to be renamed or deleted.
    const std::wstring name = wideText(path);
    const HANDLE handle = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION information = {};
    const bool known = GetFileInformationByHandle(handle, &information) != 0 &&
                       (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    CloseHandle(handle);
    identity.volume = information.dwVolumeSerialNumber;
    identity.indexHigh = information.nFileIndexHigh;
    identity.indexLow = information.nFileIndexLow;
    identity.created = information.ftCreationTime;
    return known;
}

bool ShaderWatcher::startWatching(Folder& folder)
{
    folder.notification = FindFirstChangeNotificationW(wideText(folder.path).c_str(), FALSE, watchedChanges);
    if (folder.notification == INVALID_HANDLE_VALUE)
        return false;
    // Known after the notification is open, so that a folder replaced in between is told apart.
    if (!identify(folder.path, folder.identity)) {
        FindCloseChangeNotification(folder.notification);
        folder.notification = INVALID_HANDLE_VALUE;
        return false;
    }
    return true;
}

void ShaderWatcher::letGo(Folder& folder)
{
    FindCloseChangeNotification(folder.notification);
    folder.notification = INVALID_HANDLE_VALUE;
}

bool ShaderWatcher::isStillThere(const Folder& folder) const
{
    Identity identity;
    return identify(folder.path, identity) && identity == folder.identity;
}

bool ShaderWatcher::filesChanged(std::size_t folder)
{
    bool any = false;
    for (File& file : watchedFiles) {
        if (file.folder != folder)
            continue;
        const FileStamp state = fileStampOf(file.path);
        if (!(state == file.state)) {
            file.state = state;
            noteChange(file.path);
            any = true;
        }
    }
    return any;
}

void ShaderWatcher::filesOfFolderChanged(std::size_t folder)
{
    for (const File& file : watchedFiles)
        if (file.folder == folder)
            noteChange(file.path);
}

void ShaderWatcher::changed(ULONGLONG now)
{
    settling = true;
    lastChange = now;
}

void ShaderWatcher::takeSignals(ULONGLONG now)
{
    // One wait over all the notifications when nothing happened; after a signalled one, the wait
    // goes on with those behind it, each re-armed before the next wait or it stays signalled.
    bool lost = false;
    std::size_t first = 0;
    while (first < notifications.size()) {
        const DWORD count = static_cast<DWORD>(notifications.size() - first);
        const DWORD signalled = WaitForMultipleObjects(count, &notifications[first], FALSE, 0) - WAIT_OBJECT_0;
        if (signalled >= count)
            break;
        const std::size_t index = first + signalled;
        const std::size_t folderIndex = notifiedFolders[index];
        Folder& folder = folders[folderIndex];
        // On Windows a deleted folder stays, marked for deletion, as long as its notification is
        // open, and no folder of the same name can be made meanwhile: let go of it at once, and
        // look for it again in this poll.
        if (!FindNextChangeNotification(folder.notification) || !isStillThere(folder)) {
            letGo(folder);
            filesOfFolderChanged(folderIndex);
            changed(now);
            lost = true;
            nextCheck = now;
        } else if (filesChanged(folderIndex)) {
            // Looked at after the re-arming: a write after this raises the notification again.
            // Other files of the folder are no change: a log written there (the program's own
            // error stream, say) would otherwise ask for a build at every line.
            changed(now);
        }
        first = index + 1;
    }
    if (lost)
        listNotifications();
}

void ShaderWatcher::checkFolders(ULONGLONG now)
{
    bool any = false;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        Folder& folder = folders[i];
        const bool watched = folder.notification != INVALID_HANDLE_VALUE;
        if (watched && isStillThere(folder))
            continue;
        if (watched)
            letGo(folder);
        // A folder that went is a change, since its files went with it; so is one that came back
        // or another in its place, whose files were written without a notification.
        const bool found = startWatching(folder);
        if (watched || found) {
            filesChanged(i);
            filesOfFolderChanged(i);
            changed(now);
            any = true;
        }
    }
    if (any)
        listNotifications();
}

void ShaderWatcher::listNotifications()
{
    notifications.clear();
    notifiedFolders.clear();
    for (std::size_t i = 0; i < folders.size(); ++i) {
        if (folders[i].notification != INVALID_HANDLE_VALUE) {
            notifications.push_back(folders[i].notification);
            notifiedFolders.push_back(i);
        }
    }
}

} // namespace tovrel
