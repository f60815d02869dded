// The few file operations the box files need, behind one small interface so
// the rest of the storage code has no OS calls: file_io_posix.cpp and
// file_io_windows.cpp (wide-character paths, Windows handles).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace scrubline::storage {

// An operating-system error while reading or writing a store file.
class IoError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

#ifdef _WIN32
using NativeFile = void *; // a HANDLE
inline const NativeFile kNoFile = nullptr;
#else
using NativeFile = int; // a file descriptor
inline constexpr NativeFile kNoFile = -1;
#endif

class File
{
public:
    enum class Mode { ReadWrite, ReadWriteCreate, WriteTruncate };

    File() = default;
    File(const std::filesystem::path &path, Mode mode);
    File(File &&other) noexcept;
    File &operator=(File &&other) noexcept;
    File(const File &) = delete;
    File &operator=(const File &) = delete;
    ~File();

    bool isOpen() const { return m_fd != kNoFile; }
    const std::filesystem::path &path() const { return m_path; }

    std::uint64_t size() const;
    std::string readAll() const;
    // Reads exactly size bytes at offset; returns fewer only at the end of the file.
    std::size_t readAt(std::uint64_t offset, char *buffer, std::size_t size) const;
    void writeAt(std::uint64_t offset, std::string_view data);
    void truncate(std::uint64_t size);
    // Data reaches the disk (fdatasync; FlushFileBuffers on Windows); metadata that reading
    // needs comes along.
    void sync();
    // Asks the system to start writing that range to the disk now, without waiting, so a
    // later sync() has less left to wait for. A hint: where the system has no such call, or it
    // fails, nothing happens.
    void startWriteback(std::uint64_t offset, std::uint64_t length) noexcept;
    // Renames the file over `to` (replacing it); it stays open. On Windows `to` must be neither
    // open nor mapped.
    void renameTo(const std::filesystem::path &to);
    void close();

private:
    friend class MappedFile;
    NativeFile m_fd = kNoFile;
    std::filesystem::path m_path;
};

// The hint that the pages of a large allocation not yet touched be huge ones where the system
// has them (Linux), so that filling it takes a page fault per 2 MB instead of per 4 KB. Only
// the whole pages inside [bytes, bytes + size) are advised; nothing for null, or where
// there is no hint.
void adviseHugePages(void *bytes, std::size_t size) noexcept;

// Room for `size` bytes read from a file, followed by `padding` zero bytes (a parser may read
// past the end of its text). A large buffer asks the system for huge pages where it has them
// (Linux): filling 300 MB then takes a few hundred page faults instead of 75,000, and reading
// it misses the TLB far less.
class ReadBuffer
{
public:
    ReadBuffer() = default;
    ReadBuffer(std::size_t size, std::size_t padding);

    char *data() { return m_bytes.get(); }
    const char *data() const { return m_bytes.get(); }
    std::size_t size() const { return m_size; }

private:
    struct Free
    {
        std::size_t align = 64;
        void operator()(char *bytes) const;
    };
    std::unique_ptr<char, Free> m_bytes;
    std::size_t m_size = 0;
};

// The first `size` bytes of a file, read-only, shared with the page cache rather than copied
// into the process: its pages are read in when touched and can be handed back
// (releaseResident), to be read again from the file when touched next. Mapping reads nothing.
// On POSIX the mapping stays valid when the file is renamed over or unlinked. On Windows a
// mapped file can be neither replaced nor shortened below the mapping: unmap it first.
class MappedFile
{
public:
    MappedFile() = default;
    static MappedFile map(const File &file, std::uint64_t size);
    MappedFile(MappedFile &&other) noexcept;
    MappedFile &operator=(MappedFile &&other) noexcept;
    MappedFile(const MappedFile &) = delete;
    MappedFile &operator=(const MappedFile &) = delete;
    ~MappedFile();

    const char *data() const { return m_data; }
    std::size_t size() const { return m_size; }
    // Drops every resident page of the mapping from this process's memory.
    void releaseResident() const;

private:
    void unmap();
    char *m_data = nullptr;
    std::size_t m_size = 0;
};

// An exclusive advisory lock on a lock file, held until destruction.
class FileLock
{
public:
    FileLock() = default;
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    ~FileLock();

    // Creates (or empties) the file and locks it without waiting; throws
    // IoError when another process holds the lock.
    static FileLock acquire(const std::filesystem::path &path);
    bool isHeld() const { return m_fd != kNoFile; }

private:
    NativeFile m_fd = kNoFile;
};

// Makes a rename or file creation inside dir durable.
void syncDirectory(const std::filesystem::path &dir);

// Renames from over to (replacing it); IoError when that fails. On Windows to must be neither
// open nor mapped.
void renameFile(const std::filesystem::path &from, const std::filesystem::path &to);

// renameFile for a file that takes the place of a large one. Where the system frees the blocks
// of the file replaced as its last name goes (0.1-0.2 s for a 300 MB export on ext4), that file
// is held (by path, never opened for reading) across the rename and let go of on a short-lived
// thread, so the caller does not wait for the freeing. On Windows, renameFile.
void replaceFile(const std::filesystem::path &from, const std::filesystem::path &to);

// The operations a test may make fail (see setFaultHook).
enum class FileOp { Open, Write, Flush, Rename, Truncate };

// Tests only: called before every operation of this file layer; it may throw
// IoError to stand for a full or failing disk. Null (the default) costs one
// load per operation.
using FaultHook = void (*)(FileOp op, const std::filesystem::path &path);
void setFaultHook(FaultHook hook);

} // namespace scrubline::storage
