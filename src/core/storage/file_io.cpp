// The parts of the file layer that make no OS call, shared by its POSIX and Windows
// implementations.
#include "core/storage/file_io.h"

#include <atomic>
#include <utility>

#include "core/storage/file_io_detail.h"

namespace scrubline::storage {

namespace {

std::atomic<FaultHook> g_faultHook{nullptr};

} // namespace

void detail::checkFault(FileOp op, const std::filesystem::path &path)
{
    if (FaultHook hook = g_faultHook.load(std::memory_order_relaxed))
        hook(op, path);
}

void setFaultHook(FaultHook hook)
{
    g_faultHook.store(hook);
}

File::File(File &&other) noexcept
    : m_fd(std::exchange(other.m_fd, kNoFile)), m_path(std::move(other.m_path))
{}

File &File::operator=(File &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, kNoFile);
        m_path = std::move(other.m_path);
    }
    return *this;
}

File::~File() { close(); }

std::string File::readAll() const
{
    std::string data(size(), '\0');
    data.resize(readAt(0, data.data(), data.size()));
    return data;
}

void File::renameTo(const std::filesystem::path &to)
{
    renameFile(m_path, to);
    m_path = to;
}

MappedFile::MappedFile(MappedFile &&other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{}

MappedFile &MappedFile::operator=(MappedFile &&other) noexcept
{
    if (this != &other) {
        unmap();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

MappedFile::~MappedFile()
{
    unmap();
}

} // namespace scrubline::storage
