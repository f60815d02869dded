// The few file operations the box files need, behind one small interface so
// the rest of the storage code has no OS calls. POSIX today; a Windows
// implementation goes beside file_io_posix.cpp.
#pragma once

#include <cstdint>
#include <filesystem>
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

    bool isOpen() const { return m_fd >= 0; }
    const std::filesystem::path &path() const { return m_path; }

    std::uint64_t size() const;
    std::string readAll() const;
    // Reads exactly size bytes at offset; returns fewer only at the end of the file.
    std::size_t readAt(std::uint64_t offset, char *buffer, std::size_t size) const;
    void writeAt(std::uint64_t offset, std::string_view data);
    void truncate(std::uint64_t size);
    // Data reaches the disk (fdatasync); metadata that reading needs comes along.
    void sync();
    void close();

private:
    int m_fd = -1;
    std::filesystem::path m_path;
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
    bool isHeld() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Makes a rename or file creation inside dir durable.
void syncDirectory(const std::filesystem::path &dir);

} // namespace scrubline::storage
