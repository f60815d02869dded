/*
 * Implements the file layer on POSIX descriptors, turning failed system calls into IoError and
 * restarting many of those a signal interrupts. Most operations that change or flush something
 * first pass through checkFault, so a test hook can make them fail before the system is asked.
 * File, MappedFile and FileLock each own one resource, and an empty value (-1 or null) marks that
 * there is nothing to release. Replacing a large file shares a counter between replaceFile, its
 * detached threads and waitForReplacedFiles, which lets a caller wait until the old files have
 * been let go.
 */
#include "core/storage/file_io.h"
#include "core/storage/file_io_detail.h"
#include "core/storage/replaced_files.h"

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace scrubline::storage {

namespace {

// The error code is a parameter rather than read from errno here, so that callers can save it
// before cleanup calls overwrite it.
[[noreturn]] void fail(std::string_view what, const std::filesystem::path &path, int err)
{
    throw IoError(std::string(what) + " " + path.string() + ": " + std::strerror(err));
}

} // namespace

using detail::checkFault;

void adviseHugePages(void *bytes, std::size_t size) noexcept
{
#ifdef MADV_HUGEPAGE
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    // The start is rounded up and the end down, so memory next to the buffer is never advised.
    // With 4096-byte pages, 10000 bytes at address 5000 give 8192 to 12288, one page; a range
    // holding no whole page gives begin >= end and is skipped.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(bytes) + page - 1) / page * page;
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(bytes) + size) / page * page;
    if (bytes && begin < end) // a hint: without huge pages, small ones do
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)bytes;
    (void)size;
#endif
}

File::File(const std::filesystem::path &path, Mode mode) : m_path(path)
{
    checkFault(FileOp::Open, path);
    int flags = O_CLOEXEC;
    switch (mode) {
    case Mode::ReadWrite:
        flags |= O_RDWR;
        break;
    case Mode::ReadWriteCreate:
        flags |= O_RDWR | O_CREAT;
        break;
    case Mode::WriteTruncate:
        // Opened for reading too, so what was written can be read back through the same File.
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
    }
    do {
        m_fd = ::open(path.c_str(), flags, 0644);
    } while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0)
        fail("Cannot open", path, errno);
}

void File::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        // Makes a second close() harmless: the destructor and move assignment both call it without
        // knowing whether the file is still open.
        m_fd = -1;
    }
}

std::uint64_t File::size() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        fail("Cannot stat", m_path, errno);
    return static_cast<std::uint64_t>(st.st_size);
}

std::size_t File::readAt(std::uint64_t offset, char *buffer, std::size_t size) const
{
    std::size_t done = 0;
    while (done < size) {
        // pread may deliver less than asked, so the loop continues behind what has arrived. It
        // takes an explicit offset and leaves the descriptor's file position alone.
        const ssize_t n = ::pread(m_fd, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot read", m_path, errno);
        }
        // End of file: asking for 100 bytes at offset 950 of a 1000-byte file returns 50.
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

MappedFile MappedFile::map(const File &file, std::uint64_t size)
{
    MappedFile mapped;
    // mmap refuses a length of zero, so an empty range becomes an empty MappedFile with null data.
    if (size == 0)
        return mapped;
    // The mapping does not depend on the descriptor once made; the File may be closed while it is
    // in use.
    void *p = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_PRIVATE, file.m_fd, 0);
    if (p == MAP_FAILED)
        fail("Cannot map", file.m_path, errno);
    mapped.m_data = static_cast<char *>(p);
    mapped.m_size = static_cast<std::size_t>(size);
    return mapped;
}

void MappedFile::unmap()
{
    if (m_data)
        ::munmap(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
}

void MappedFile::releaseResident() const
{
    // A private read-only mapping has no changes to lose: its pages come back from the file.
    if (m_data)
        ::madvise(m_data, m_size, MADV_DONTNEED);
}

void File::writeAt(std::uint64_t offset, std::string_view data)
{
    // The hook runs once per call, not once per pwrite, and also when data is empty.
    checkFault(FileOp::Write, m_path);
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n =
            ::pwrite(m_fd, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot write", m_path, errno);
        }
        // A short write is continued from here. If a later round fails, the bytes already written
        // stay in the file.
        done += static_cast<std::size_t>(n);
    }
}

void File::truncate(std::uint64_t size)
{
    checkFault(FileOp::Truncate, m_path);
    int rc;
    do {
        rc = ::ftruncate(m_fd, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        fail("Cannot truncate", m_path, errno);
}

void File::sync()
{
    checkFault(FileOp::Flush, m_path);
    int rc;
    do {
        rc = ::fdatasync(m_fd);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        fail("Cannot flush", m_path, errno);
}

void File::startWriteback(std::uint64_t offset, std::uint64_t length) noexcept
{
#ifdef __linux__
    ::sync_file_range(m_fd, static_cast<off_t>(offset), static_cast<off_t>(length),
                      SYNC_FILE_RANGE_WRITE);
#else
    (void)offset;
    (void)length;
#endif
}

FileLock::FileLock(FileLock &&other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

FileLock::~FileLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // closing the descriptor releases the flock
}

FileLock FileLock::acquire(const std::filesystem::path &path)
{
    checkFault(FileOp::Open, path);
    // Not O_TRUNC: emptying happens only once the lock is ours.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("Cannot open", path, errno);
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK, which gets its own message; other
    // errors are reported as they are.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may change errno.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            throw IoError("The store is in use by another process (" + path.string() +
                          " is locked).");
        fail("Cannot lock", path, err);
    }
    // The descriptor is still a plain int with no owner here, so each failure path closes it by
    // hand, which also gives up the lock.
    if (::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        fail("Cannot empty", path, err);
    }
    FileLock lock;
    lock.m_fd = fd;
    return lock;
}

void syncDirectory(const std::filesystem::path &dir)
{
    checkFault(FileOp::Flush, dir);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fail("Cannot open", dir, errno);
    const int rc = ::fsync(fd);
    // Taken before close can change it; it means something only when rc is not 0.
    const int err = errno;
    ::close(fd);
    if (rc != 0 && err != EINVAL) // some file systems cannot sync a directory
        fail("Cannot flush", dir, err);
}

void renameFile(const std::filesystem::path &from, const std::filesystem::path &to)
{
    checkFault(FileOp::Rename, to);
    if (::rename(from.c_str(), to.c_str()) != 0)
        fail("Cannot rename " + from.string() + " to", to, errno);
}

namespace {

// The closes replaceFile handed to their threads and not yet done.
struct PendingCloses
{
    std::mutex lock;
    std::condition_variable done;
    // Guarded by lock. It goes up before a close is handed over and down once that close is done.
    int count = 0;
};

PendingCloses &pendingCloses()
{
    static PendingCloses *pending = new PendingCloses; // never destroyed: a close may end at exit
    return *pending;
}

} // namespace

void waitForReplacedFiles()
{
    PendingCloses &p = pendingCloses();
    std::unique_lock lock(p.lock);
    // Returns at once when nothing is pending. The predicate is checked again after each wakeup,
    // since one finished close may leave others.
    p.done.wait(lock, [&] { return p.count == 0; });
}

void replaceFile(const std::filesystem::path &from, const std::filesystem::path &to)
{
    // O_PATH holds the inode without opening the file: a FIFO or a device planted under this
    // name is not opened, and a link is not followed.
    int old;
    // Must come before the rename, after which the name leads to the new file. When nothing can be
    // opened, for example because the target does not exist, old stays negative and the
    // replacement is a plain rename.
    do {
        old = ::open(to.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    } while (old < 0 && errno == EINTR);
    try {
        renameFile(from, to);
    } catch (...) {
        if (old >= 0)
            ::close(old);
        throw;
    }
    if (old >= 0) {
        PendingCloses &p = pendingCloses();
        {
            std::lock_guard lock(p.lock);
            // Counted before the thread starts, so a waitForReplacedFiles that follows this call
            // cannot see zero while the close is still to come.
            ++p.count;
        }
        // Holding p by reference is sound in a detached thread because the object it names is
        // never destroyed.
        auto closed = [&p] {
            std::lock_guard lock(p.lock);
            --p.count;
            p.done.notify_all();
        };
        // Whether or not the thread starts, old is closed once and the count lowered once. A
        // missing decrement would leave waitForReplacedFiles blocked forever.
        try {
            std::thread([old, closed] {
                ::close(old);
                closed();
            }).detach();
        } catch (const std::system_error &) {
            ::close(old); // no thread to be had: free it here
            closed();
        }
    }
}

} // namespace scrubline::storage
