// WebSaveSync.cpp — in a page, the save lives in memory (the browser's IndexedDB file system keeps
// a copy): every write SQLite finishes is told to the page, which writes the folder back to
// IndexedDB once the current frame has returned (index.html, bvSaveChanged). By then the write's
// transaction is over and its rollback journal deleted, so the copy kept is always a whole save:
// the default rollback journal ("delete") serves; WAL does not (no shared memory in a page).
//
// The hook is a VFS over SQLite's default one, made the default before main (a static
// constructor; the page's program lists this file among its own sources, cmake/WebPage.cmake).
#include <emscripten/emscripten.h>
#include <sqlite3.h>

#include <cstring>

namespace {

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

// A file of ours: the base VFS's file follows it in the same allocation.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

void SaveChanged() {
    EM_ASM({
        if (Module.bvSaveChanged) Module.bvSaveChanged();
    });
}

int Close(sqlite3_file* f) {
    sqlite3_file* r = reinterpret_cast<File*>(f)->real;
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    sqlite3_file* r = reinterpret_cast<File*>(f)->real;
    return r->pMethods->xRead(r, p, n, at);
}
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    sqlite3_file* r = reinterpret_cast<File*>(f)->real;
    return r->pMethods->xWrite(r, p, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    sqlite3_file* r = reinterpret_cast<File*>(f)->real;
    return r->pMethods->xTruncate(r, size);
}
int Sync(sqlite3_file* f, int flags) {
    sqlite3_file* r = reinterpret_cast<File*>(f)->real;
    int rc = r->pMethods->xSync(r, flags);
    if (rc == SQLITE_OK) SaveChanged();
    return rc;
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    sqlite3_file* r = reinterpret_cast<File*>(f)->real;
    return r->pMethods->xFileSize(r, size);
}
int Lock(sqlite3_file* f, int level) {
    sqlite3_file* r = reinterpret_cast<File*>(f)->real;
    return r->pMethods->xLock(r, level);
}
int Unlock(sqlite3_file* f, int level) {
    sqlite3_file* r = reinterpret_cast<File*>(f)->real;
    return r->pMethods->xUnlock(r, level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    sqlite3_file* r = reinterpret_cast<File*>(f)->real;
    return r->pMethods->xCheckReservedLock(r, out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    sqlite3_file* r = reinterpret_cast<File*>(f)->real;
    return r->pMethods->xFileControl(r, op, arg);
}
int SectorSize(sqlite3_file* f) {
    sqlite3_file* r = reinterpret_cast<File*>(f)->real;
    return r->pMethods->xSectorSize(r);
}
int DeviceCharacteristics(sqlite3_file* f) {
    sqlite3_file* r = reinterpret_cast<File*>(f)->real;
    return r->pMethods->xDeviceCharacteristics(r);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    std::memset(file->real, 0, size_t(g_base->szOsFile));
    int rc = g_base->xOpen(g_base, name, file->real, flags, outFlags);
    // Without methods of its own the file needs no close: SQLite calls ours only when set.
    f->pMethods = file->real->pMethods ? &g_methods : nullptr;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    int rc = g_base->xDelete(g_base, name, syncDir);
    if (rc == SQLITE_OK) SaveChanged();  // a journal gone: a transaction ended
    return rc;
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_base->xAccess(g_base, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_base->xFullPathname(g_base, name, n, out);
}
int Randomness(sqlite3_vfs*, int n, char* out) {
    return g_base->xRandomness(g_base, n, out);
}
int Sleep(sqlite3_vfs*, int micro) {
    return g_base->xSleep(g_base, micro);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return g_base->xCurrentTime(g_base, out);
}
int GetLastError(sqlite3_vfs*, int n, char* out) {
    return g_base->xGetLastError ? g_base->xGetLastError(g_base, n, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_base->xCurrentTimeInt64(g_base, out);
}

}  // namespace

namespace {

__attribute__((constructor)) void Install() {
    g_base = sqlite3_vfs_find(nullptr);
    if (!g_base) return;
    g_vfs = sqlite3_vfs{};
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = int(sizeof(File)) + g_base->szOsFile;
    g_vfs.mxPathname = g_base->mxPathname;
    g_vfs.zName = "brickvolley-page";
    g_vfs.xOpen = Open;
    g_vfs.xDelete = Delete;
    g_vfs.xAccess = Access;
    g_vfs.xFullPathname = FullPathname;
    g_vfs.xDlOpen = nullptr;
    g_vfs.xRandomness = Randomness;
    g_vfs.xSleep = Sleep;
    g_vfs.xCurrentTime = CurrentTime;
    g_vfs.xGetLastError = GetLastError;
    g_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    g_methods = sqlite3_io_methods{};
    g_methods.iVersion = 1;  // no shared memory, no memory maps: a rollback journal only
    g_methods.xClose = Close;
    g_methods.xRead = Read;
    g_methods.xWrite = Write;
    g_methods.xTruncate = Truncate;
    g_methods.xSync = Sync;
    g_methods.xFileSize = FileSize;
    g_methods.xLock = Lock;
    g_methods.xUnlock = Unlock;
    g_methods.xCheckReservedLock = CheckReservedLock;
    g_methods.xFileControl = FileControl;
    g_methods.xSectorSize = SectorSize;
    g_methods.xDeviceCharacteristics = DeviceCharacteristics;
    sqlite3_vfs_register(&g_vfs, 1);
}

}  // namespace
