// The parts of the file layer that make no OS call, shared by its POSIX and Windows
// implementations.
#include "core/storage/file_io.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "core/storage/file_io_detail.h"

namespace scrubline::storage {

namespace {

// Read on each operation, so a hook set by one thread is picked up by operations already running
// in others.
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

// From 8 MB up (size plus padding) the buffer is aligned to 2 MB, below that to 64 bytes. The
// deleter keeps the alignment because aligned operator delete must be given the value used for the
// allocation.
ReadBuffer::ReadBuffer(std::size_t size, std::size_t padding)
    : m_bytes(nullptr, Free{size + padding >= 4 * detail::kHugePage ? detail::kHugePage : 64}),
      m_size(size)
{
    const std::size_t align = m_bytes.get_deleter().align;
    // Rounded up to a whole multiple of the alignment: 100 bytes plus 10 of padding take 128, and
    // 9 MB takes 10 MB.
    const std::size_t capacity = (size + padding + align - 1) / align * align;
    m_bytes.reset(static_cast<char *>(::operator new(capacity, std::align_val_t(align))));
    // Before the first touch: the pages are made as they are first written.
    if (align == detail::kHugePage)
        adviseHugePages(m_bytes.get(), capacity);
    // Only the padding is cleared; the first size bytes stay uninitialised until the caller fills
    // them.
    std::memset(m_bytes.get() + size, 0, padding);
}

void ReadBuffer::Free::operator()(char *bytes) const
{
    ::operator delete(bytes, std::align_val_t(align));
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
    // Cuts the string to what was really read, in case the file shrank after size() was taken.
    data.resize(readAt(0, data.data(), data.size()));
    return data;
}

void File::renameTo(const std::filesystem::path &to)
{
    renameFile(m_path, to);
    // Reached only when the rename succeeded; after a throw the object still carries its old name.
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
