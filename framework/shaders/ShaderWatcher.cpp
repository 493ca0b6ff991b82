#include "ShaderWatcher.h"

namespace tovrel {

namespace {

// What an editor's save changes in the folder: a file written, made, renamed, deleted or resized.
const DWORD watchedChanges = FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE;

// The full path of the folder that holds a file, without a trailing separator except at a root.
std::string folderOf(const std::string& file)
{
    std::string full(MAX_PATH, '\0');
    char* name = nullptr;
    DWORD length = GetFullPathNameA(file.c_str(), static_cast<DWORD>(full.size()), &full[0], &name);
    if (length >= full.size()) {
        full.assign(length, '\0');
        length = GetFullPathNameA(file.c_str(), static_cast<DWORD>(full.size()), &full[0], &name);
    }
    if (length == 0 || length >= full.size() || name == nullptr)
        return file;
    full.resize(static_cast<std::size_t>(name - full.data()));
    if (full.size() > 1 && (full.back() == '\\' || full.back() == '/') && full[full.size() - 2] != ':')
        full.pop_back();
    return full;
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
        const std::string path = folderOf(file);
        bool known = false;
        for (const Folder& folder : folders)
            known = known || lstrcmpiA(folder.path.c_str(), path.c_str()) == 0;
        if (known)
            continue;
        Folder folder;
        folder.path = path;
        // A folder that is not there is looked for at the first poll.
        startWatching(folder);
        folders.push_back(folder);
    }
    listNotifications();
}

void ShaderWatcher::stop()
{
    for (Folder& folder : folders) {
        if (folder.notification != INVALID_HANDLE_VALUE)
            FindCloseChangeNotification(folder.notification);
    }
    folders.clear();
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
    for (const Folder& folder : folders) {
        if (folder.notification == INVALID_HANDLE_VALUE)
            until(folder.nextLook);
    }
    return wait == none ? INFINITE : static_cast<DWORD>(wait);
}

bool ShaderWatcher::poll(ULONGLONG now)
{
    takeSignals(now);
    lookForMissingFolders(now);
    if (!settling || now - lastChange < settleTime)
        return false;
    settling = false;
    checkFolders(now);
    return true;
}

bool ShaderWatcher::identify(const std::string& path, Identity& identity)
{
    // Opening a folder needs backup semantics; full sharing leaves it free to be renamed or deleted.
    const HANDLE handle = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
    folder.notification = FindFirstChangeNotificationA(folder.path.c_str(), FALSE, watchedChanges);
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

void ShaderWatcher::letGo(Folder& folder, ULONGLONG now)
{
    FindCloseChangeNotification(folder.notification);
    folder.notification = INVALID_HANDLE_VALUE;
    folder.nextLook = now;
}

bool ShaderWatcher::isStillThere(const Folder& folder) const
{
    Identity identity;
    return identify(folder.path, identity) && identity == folder.identity;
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
        Folder& folder = folders[notifiedFolders[index]];
        settling = true;
        lastChange = now;
        // On Windows a deleted folder stays, marked for deletion, as long as its notification is
        // open, and no folder of the same name can be made meanwhile: let go of it at once.
        if (!FindNextChangeNotification(folder.notification) || !isStillThere(folder)) {
            letGo(folder, now);
            lost = true;
        }
        first = index + 1;
    }
    if (lost)
        listNotifications();
}

void ShaderWatcher::lookForMissingFolders(ULONGLONG now)
{
    bool found = false;
    for (Folder& folder : folders) {
        if (folder.notification != INVALID_HANDLE_VALUE || now < folder.nextLook)
            continue;
        if (startWatching(folder)) {
            // Files written back into it meanwhile raised no notification: read them once.
            found = true;
            settling = true;
            lastChange = now;
        } else {
            folder.nextLook = now + missingFolderRetry;
        }
    }
    if (found)
        listNotifications();
}

void ShaderWatcher::checkFolders(ULONGLONG now)
{
    // A folder deleted and made again may have raised its last notification on the old folder,
    // which raises no more: watch the new one at once. The files are about to be read anyway.
    bool replaced = false;
    for (Folder& folder : folders) {
        if (folder.notification == INVALID_HANDLE_VALUE || isStillThere(folder))
            continue;
        letGo(folder, now);
        if (!startWatching(folder))
            folder.nextLook = now + missingFolderRetry;
        replaced = true;
    }
    if (replaced)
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
