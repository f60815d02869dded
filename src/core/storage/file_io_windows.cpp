// The file layer on Windows: wide-character paths (the path's native form), handles opened to
// share reading, writing and renaming with the other handles of this process, FlushFileBuffers
// where POSIX has fdatasync, and LockFileEx for the lock file.
//
// Unlike POSIX, Windows cannot replace or shorten a file that is open without FILE_SHARE_DELETE
// or that is mapped: the box unmaps and closes its data file before renaming a compacted copy
// over it (Box::compact) and unmaps before emptying it (Box::clear).
#include "core/storage/file_io.h"
#include "core/storage/file_io_detail.h"
#include "core/storage/replaced_files.h"

#include <algorithm>
#include <utility>

#include <windows.h>

namespace scrubline::storage {

namespace {

std::string utf8(const std::filesystem::path &path)
{
    const std::u8string s = path.u8string();
    return std::string(s.begin(), s.end());
}

std::string systemMessage(DWORD err)
{
    wchar_t *text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, err, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::wstring wide = n ? std::wstring(text, n) : L"error " + std::to_wstring(err);
    if (text)
        LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L'.'))
        wide.pop_back();
    return utf8(std::filesystem::path(wide));
}

[[noreturn]] void fail(std::string_view what, const std::filesystem::path &path, DWORD err)
{
    throw IoError(std::string(what) + " " + utf8(path) + ": " + systemMessage(err));
}

// Every handle shares delete (rename) access: a handle of this process must not stop the
// rename of the file it is open on (a compacted copy renamed over the data file stays open).
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openHandle(const std::filesystem::path &path, DWORD disposition)
{
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

OVERLAPPED at(std::uint64_t offset)
{
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(offset & 0xffffffffu);
    ov.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return ov;
}

// ReadFile and WriteFile take a DWORD count.
constexpr std::size_t kMaxChunk = 1u << 30;

void setEnd(HANDLE h, std::uint64_t size, const std::filesystem::path &path, std::string_view what)
{
    FILE_END_OF_FILE_INFO info{};
    info.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFileInformationByHandle(h, FileEndOfFileInfo, &info, sizeof info))
        fail(what, path, GetLastError());
}

} // namespace

using detail::checkFault;

// Windows gives large pages only to processes with the "lock pages in memory" right.
void adviseHugePages(void *, std::size_t) noexcept {}

File::File(const std::filesystem::path &path, Mode mode) : m_path(path)
{
    checkFault(FileOp::Open, path);
    DWORD disposition = OPEN_EXISTING;
    switch (mode) {
    case Mode::ReadWrite:
        disposition = OPEN_EXISTING;
        break;
    case Mode::ReadWriteCreate:
        disposition = OPEN_ALWAYS;
        break;
    case Mode::WriteTruncate:
        disposition = CREATE_ALWAYS;
        break;
    }
    const HANDLE h = openHandle(path, disposition);
    if (h == INVALID_HANDLE_VALUE)
        fail("Cannot open", path, GetLastError());
    m_fd = h;
}

void File::close()
{
    if (m_fd != kNoFile) {
        CloseHandle(m_fd);
        m_fd = kNoFile;
    }
}

std::uint64_t File::size() const
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_fd, &size))
        fail("Cannot stat", m_path, GetLastError());
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t File::readAt(std::uint64_t offset, char *buffer, std::size_t size) const
{
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED ov = at(offset + done);
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min(size - done, kMaxChunk));
        if (!ReadFile(m_fd, buffer + done, want, &n, &ov)) {
            const DWORD err = GetLastError();
            if (err == ERROR_HANDLE_EOF)
                break;
            fail("Cannot read", m_path, err);
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

MappedFile MappedFile::map(const File &file, std::uint64_t size)
{
    MappedFile mapped;
    if (size == 0)
        return mapped;
    // The section is exactly `size` bytes, so appending to the file and cutting a failed
    // append off (never below `size`) go on while it is mapped.
    const HANDLE section = CreateFileMappingW(file.m_fd, nullptr, PAGE_READONLY,
                                              static_cast<DWORD>(size >> 32),
                                              static_cast<DWORD>(size & 0xffffffffu), nullptr);
    if (!section)
        fail("Cannot map", file.m_path, GetLastError());
    void *p = MapViewOfFile(section, FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
    const DWORD err = GetLastError();
    CloseHandle(section); // the view keeps the section alive
    if (!p)
        fail("Cannot map", file.m_path, err);
    mapped.m_data = static_cast<char *>(p);
    mapped.m_size = static_cast<std::size_t>(size);
    return mapped;
}

void MappedFile::unmap()
{
    if (m_data)
        UnmapViewOfFile(m_data);
    m_data = nullptr;
    m_size = 0;
}

void MappedFile::releaseResident() const
{
    // Unlocking pages that are not locked takes them out of the working set; a read-only view
    // of the file has nothing to lose, its pages come back from the file. It "fails" with
    // ERROR_NOT_LOCKED by design.
    if (m_data)
        VirtualUnlock(m_data, m_size);
}

void File::writeAt(std::uint64_t offset, std::string_view data)
{
    checkFault(FileOp::Write, m_path);
    std::size_t done = 0;
    while (done < data.size()) {
        OVERLAPPED ov = at(offset + done);
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min(data.size() - done, kMaxChunk));
        if (!WriteFile(m_fd, data.data() + done, want, &n, &ov))
            fail("Cannot write", m_path, GetLastError());
        done += n;
    }
}

void File::truncate(std::uint64_t size)
{
    checkFault(FileOp::Truncate, m_path);
    setEnd(m_fd, size, m_path, "Cannot truncate");
}

void File::sync()
{
    checkFault(FileOp::Flush, m_path);
    if (!FlushFileBuffers(m_fd))
        fail("Cannot flush", m_path, GetLastError());
}

void File::startWriteback(std::uint64_t, std::uint64_t) noexcept
{
    // Windows has no call that starts writing a range back without waiting for it.
}

FileLock::FileLock(FileLock &&other) noexcept : m_fd(std::exchange(other.m_fd, kNoFile)) {}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    if (this != &other) {
        if (m_fd != kNoFile)
            CloseHandle(m_fd);
        m_fd = std::exchange(other.m_fd, kNoFile);
    }
    return *this;
}

FileLock::~FileLock()
{
    if (m_fd != kNoFile)
        CloseHandle(m_fd); // closing the handle releases the lock
}

FileLock FileLock::acquire(const std::filesystem::path &path)
{
    checkFault(FileOp::Open, path);
    // OPEN_ALWAYS, not CREATE_ALWAYS: emptying happens only once the lock is ours.
    const HANDLE h = openHandle(path, OPEN_ALWAYS);
    if (h == INVALID_HANDLE_VALUE)
        fail("Cannot open", path, GetLastError());
    OVERLAPPED ov{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                    &ov)) {
        const DWORD err = GetLastError();
        CloseHandle(h);
        if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING)
            throw IoError("The store is in use by another process (" + utf8(path) +
                          " is locked).");
        fail("Cannot lock", path, err);
    }
    FileLock lock;
    lock.m_fd = h;
    setEnd(h, 0, path, "Cannot empty");
    return lock;
}

void syncDirectory(const std::filesystem::path &dir)
{
    checkFault(FileOp::Flush, dir);
    // Renames are written through (renameFile); this flushes the folder's entries after a file
    // was created in it. A directory opens only with backup semantics; where the file system
    // cannot flush one, its entries are journaled and there is nothing more to do.
    const HANDLE h = CreateFileW(dir.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        if (err == ERROR_ACCESS_DENIED)
            return;
        fail("Cannot open", dir, err);
    }
    const BOOL ok = FlushFileBuffers(h);
    const DWORD err = GetLastError();
    CloseHandle(h);
    if (!ok && err != ERROR_INVALID_FUNCTION && err != ERROR_ACCESS_DENIED)
        fail("Cannot flush", dir, err);
}

void renameFile(const std::filesystem::path &from, const std::filesystem::path &to)
{
    checkFault(FileOp::Rename, to);
    // Write-through: the call returns once the new name is on the disk.
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        fail("Cannot rename " + utf8(from) + " to", to, GetLastError());
}

void replaceFile(const std::filesystem::path &from, const std::filesystem::path &to)
{
    renameFile(from, to); // an open file cannot be replaced here
}

void waitForReplacedFiles() {}

} // namespace scrubline::storage
