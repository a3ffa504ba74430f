// The file service: byte buffers, the storage folder on disk and its in-memory stand-in.
#include "runtime/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

namespace rt {

// ---- ByteBuffer ----

ByteBuffer::ByteBuffer(std::vector<std::uint8_t> head, std::uint64_t size)
    : head_(std::move(head)), size_(size) {
    // Holds files as buffers made of a stored head and a logical size, where bytes past the head
    // read as zero, and moves them to and from a disk folder, a map in memory or a wrapped
    // storage. The head is never left longer than the size, and typed reads and writes go through
    // fits() first. DiskStorage keeps the same split on disk: it skips a trailing hole when
    // loading, leaves one when saving, and replaces a file by renaming a finished temporary over
    // it. Failures come back as false or nullopt, with the text in last_error_.
    if (head_.size() > size_) head_.resize(size_);
}

// Growing only changes the number, since the new bytes read as zero without being stored.
// Shrinking into the head discards those bytes, so growing again shows zeros and not the old
// content.
void ByteBuffer::resize(std::uint64_t size) {
    size_ = size;
    if (head_.size() > size_) head_.resize(size_);
}

// Subtracts because offset + width could wrap around. With size 10, offset 8 takes width 2 but not
// 3, and offset 10 takes only width 0.
bool ByteBuffer::fits(std::uint64_t offset, std::uint64_t width) const {
    return offset <= size_ && width <= size_ - offset;
}

// Puts the lowest byte first: 0x34, 0x12 gives 0x1234. It does not look at size_, so callers check
// fits() beforehand, and width may be at most 8 or the shift would be undefined.
std::uint64_t ByteBuffer::read_le(std::uint64_t offset, unsigned width) const {
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) {
        const std::uint64_t at = offset + i;
        const std::uint64_t byte = at < head_.size() ? head_[at] : 0;
        value |= byte << (8 * i);
    }
    return value;
}

std::optional<std::uint8_t> ByteBuffer::read_u8(std::uint64_t offset) const {
    if (!fits(offset, 1)) return std::nullopt;
    return static_cast<std::uint8_t>(read_le(offset, 1));
}

std::optional<std::uint16_t> ByteBuffer::read_u16(std::uint64_t offset) const {
    if (!fits(offset, 2)) return std::nullopt;
    return static_cast<std::uint16_t>(read_le(offset, 2));
}

std::optional<std::uint64_t> ByteBuffer::read_u64(std::uint64_t offset) const {
    if (!fits(offset, 8)) return std::nullopt;
    return read_le(offset, 8);
}

// nullopt means the slot lies outside the buffer. A slot without a zero byte still returns its
// whole content, with `terminated` false so the caller can tell.
std::optional<ByteBuffer::Text> ByteBuffer::read_text(std::uint64_t offset, std::size_t slot_size) const {
    if (!fits(offset, slot_size)) return std::nullopt;
    Text out{{}, false};
    for (std::size_t i = 0; i < slot_size; ++i) {
        const auto byte = static_cast<std::uint8_t>(read_le(offset + i, 1));
        if (byte == 0) {
            out.terminated = true;
            break;
        }
        out.text.push_back(static_cast<char>(byte));
    }
    return out;
}

// Either the whole range lies within the size and is written, or nothing changes. Writing never
// grows the size; resize() has to come first.
bool ByteBuffer::write_bytes(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
    if (!fits(offset, bytes.size())) return false;
    const std::uint64_t end = offset + bytes.size();
    if (end > head_.size()) {
        // Zeros past the head are already there; only grow the head for bytes that carry something.
        const auto last = std::find_if(bytes.rbegin(), bytes.rend(), [](std::uint8_t b) { return b != 0; });
        // Counts the bytes up to the last nonzero one: {5, 0, 7, 0, 0} gives 3 and all zeros gives
        // 0, in which case the head does not grow.
        const auto carrying = static_cast<std::uint64_t>(bytes.rend() - last);
        if (carrying > 0 && offset + carrying > head_.size()) head_.resize(offset + carrying, 0);
    }
    // Zeros that fall inside the head must still be copied, to overwrite older values there; those
    // past it are dropped.
    const std::uint64_t stop = std::min<std::uint64_t>(end, head_.size());
    for (std::uint64_t at = offset; at < stop; ++at) head_[at] = bytes[at - offset];
    return true;
}

namespace {

template <unsigned W>
std::array<std::uint8_t, W> little_endian(std::uint64_t value) {
    // Shifting gives the same bytes whatever the machine's own byte order: 0x1234 with W = 2
    // becomes 0x34, 0x12, as read_le() expects.
    std::array<std::uint8_t, W> out{};
    for (unsigned i = 0; i < W; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return out;
}

}  // namespace

bool ByteBuffer::write_u8(std::uint64_t offset, std::uint8_t value) {
    return write_bytes(offset, little_endian<1>(value));
}

bool ByteBuffer::write_u16(std::uint64_t offset, std::uint16_t value) {
    return write_bytes(offset, little_endian<2>(value));
}

bool ByteBuffer::write_u64(std::uint64_t offset, std::uint64_t value) {
    return write_bytes(offset, little_endian<8>(value));
}

bool ByteBuffer::write_text(std::uint64_t offset, std::size_t slot_size, std::string_view text) {
    if (!fits(offset, slot_size)) return false;
    // One byte is kept for the terminator, so a slot of 8 takes at most 7 characters. An inner
    // zero is refused because read_text() would stop there. Bytes after the terminator keep their
    // old content.
    if (text.size() >= slot_size || text.find('\0') != std::string_view::npos) return false;
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return write_bytes(offset, bytes);
}

// Compares what the buffers read as, not how much each one stores: with size 4, the heads {1} and
// {1, 0, 0} are equal, so the extra part of the longer head must be all zeros.
bool operator==(const ByteBuffer& a, const ByteBuffer& b) {
    if (a.size_ != b.size_) return false;
    const auto& shorter = a.head_.size() <= b.head_.size() ? a.head_ : b.head_;
    const auto& longer = a.head_.size() <= b.head_.size() ? b.head_ : a.head_;
    if (!std::equal(shorter.begin(), shorter.end(), longer.begin())) return false;
    return std::all_of(longer.begin() + static_cast<std::ptrdiff_t>(shorter.size()), longer.end(),
                       [](std::uint8_t byte) { return byte == 0; });
}

// Agrees with operator==: buffers that read the same get the same value, however long their heads
// are. Different buffers may still share one.
std::uint64_t ByteBuffer::fingerprint() const {
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&](std::uint8_t byte) {
        h ^= byte;
        h *= 1099511628211ull;
    };
    // The size is mixed in because the zero tail is not, and its length has to count.
    for (unsigned i = 0; i < 8; ++i) mix(static_cast<std::uint8_t>(size_ >> (8 * i)));
    // Trailing zeros of the head are left out: they read the same as the zeros past it.
    const auto last = std::find_if(head_.rbegin(), head_.rend(), [](std::uint8_t b) { return b != 0; });
    for (auto it = head_.begin(); it != last.base(); ++it) mix(*it);
    return h;
}

// ---- Storage ----

bool Storage::valid_name(std::string_view name) {
    // A name has to be a single entry of the folder. A slash would lead into another one, "." and
    // ".." are folders themselves, and a zero byte would cut the name short in c_str().
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

// Returns false so that bool methods can report and leave in one statement. Successful calls here
// do not clear the message, so it means something only after a failure.
bool Storage::fail(std::string message) {
    last_error_ = std::move(message);
    return false;
}

// ---- DiskStorage ----

namespace {

// Reads errno at once, so it has to come right after the failed call. As an argument of abandon()
// it is evaluated before the unlink there can change errno.
std::string errno_text(std::string_view what, std::string_view name) {
    return std::string(what) + " " + std::string(name) + ": " + std::strerror(errno);
}

// Where the last byte that the file system holds as data ends: everything after it is a hole and reads
// as zero. Falls back to the whole size where holes cannot be asked for.
off_t end_of_data(int fd, off_t size) {
    // Hops from each run of data to the hole after it. With data at 0-4096 and 8192-12288 in a
    // longer file, `end` is first 4096 and then 12288, and the next search finds no more data.
    off_t end = 0;
    off_t pos = 0;
    while (pos < size) {
        const off_t data = lseek(fd, pos, SEEK_DATA);
        if (data < 0) {
            if (errno == ENXIO) break;  // no data after pos
            return size;
        }
        const off_t hole = lseek(fd, data, SEEK_HOLE);
        if (hole < 0) return size;
        end = hole;
        pos = hole;
    }
    // The file may have grown since its size was read, so the result is capped.
    return std::min(end, size);
}

// Owns one descriptor, so copying is deleted: two owners would close the same number twice. A
// negative value from a failed open is accepted and the destructor leaves it alone.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now and reports the error a close can give (a write-back failure on some file systems).
    bool close() {
        const int fd = fd_;
        // Forgotten before the close, so the destructor does not try again even when the close
        // reports an error.
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

}  // namespace

// A constructor has no result to return, so a failure shows up in last_error_, and each operation
// tests is_open() before it uses the folder.
DiskStorage::DiskStorage(std::string folder) : folder_(std::move(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        fail("cannot create folder " + folder_ + ": " + ec.message());
        return;
    }
    // Later calls resolve names against this descriptor, so they stay with the same folder even if
    // it is renamed or the working directory changes.
    dir_fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd_ < 0) fail(errno_text("cannot open folder", folder_));
}

DiskStorage::~DiskStorage() {
    if (dir_fd_ >= 0) ::close(dir_fd_);
}

// The temporary sits beside its target because a rename can replace a file in one step only within
// one file system.
std::string DiskStorage::temporary_name(std::string_view name) {
    return std::string(name) + ".tmp";
}

bool DiskStorage::exists(std::string_view name) {
    if (!is_open()) return fail("storage folder is not open");
    if (!valid_name(name)) return fail("bad file name");
    struct stat st {};
    // Looks at a link itself and not at its target, so a link counts as existing although load()
    // refuses to follow it. A failed lookup is plain false, with no message.
    return ::fstatat(dir_fd_, std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<ByteBuffer> DiskStorage::load(std::string_view name) {
    if (!is_open()) {
        fail("storage folder is not open");
        return std::nullopt;
    }
    if (!valid_name(name)) {
        fail("bad file name");
        return std::nullopt;
    }
    Fd fd(::openat(dir_fd_, std::string(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) {
        fail(errno_text("cannot open", name));
        return std::nullopt;
    }
    struct stat st {};
    // A folder can also be opened for reading, so the type is checked before st_size is used.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        fail("not a regular file: " + std::string(name));
        return std::nullopt;
    }
    const off_t size = st.st_size;
    const off_t data_end = end_of_data(fd.get(), size);
    std::vector<std::uint8_t> head(static_cast<std::size_t>(data_end));
    off_t done = 0;
    // One pread may return less than asked for, so the loop continues from `done`; an interrupted
    // call is simply repeated.
    while (done < data_end) {
        const ssize_t n =
            ::pread(fd.get(), head.data() + done, static_cast<std::size_t>(data_end - done), done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fail(errno_text("cannot read", name));
            return std::nullopt;
        }
        if (n == 0) break;  // the file shrank under us; what is left reads as zero
        done += n;
    }
    head.resize(static_cast<std::size_t>(done));
    // A file written out in full holds its zero tail as data; keeping only what carries something makes
    // every later access and save as cheap as for a sparse file.
    const auto last = std::find_if(head.rbegin(), head.rend(), [](std::uint8_t b) { return b != 0; });
    // For a file of zeros `last` reaches rend(), which leaves an empty head; the buffer still gets
    // the full size below.
    head.resize(static_cast<std::size_t>(head.rend() - last));
    head.shrink_to_fit();
    return ByteBuffer(std::move(head), static_cast<std::uint64_t>(size));
}

// The order of steps protects the old file: the temporary is written, given its length, flushed
// and closed before the rename. Renaming earlier could leave the target's name on incomplete data
// after a crash.
bool DiskStorage::save(std::string_view name, const ByteBuffer& data) {
    if (!is_open()) return fail("storage folder is not open");
    if (!valid_name(name)) return fail("bad file name");
    // The size is cast to off_t for ftruncate, where a larger value would not fit.
    if (data.size() > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return fail("file too large");
    const std::string target(name);
    const std::string temporary = temporary_name(name);
    // Anything that goes wrong before the rename leaves the target as it was; the half-written
    // temporary file is removed.
    auto abandon = [&](const std::string& message) {
        ::unlinkat(dir_fd_, temporary.c_str(), 0);
        return fail(message);
    };

    // O_TRUNC clears what an interrupted save may have left under this name; mode 0600 gives a new
    // file to its owner alone.
    Fd fd(::openat(dir_fd_, temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    // Uses plain fail(), as this call made no temporary that would need removing.
    if (fd.get() < 0) return fail(errno_text("cannot create", temporary));
    const auto head = data.head();
    std::size_t done = 0;
    while (done < head.size()) {
        const ssize_t n = ::write(fd.get(), head.data() + done, head.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as a failure too, or the loop might never end.
        if (n <= 0) return abandon(errno_text("cannot write", temporary));
        done += static_cast<std::size_t>(n);
    }
    // The zero tail becomes a hole: same length and bytes, without writing megabytes of zeros.
    if (::ftruncate(fd.get(), static_cast<off_t>(data.size())) != 0)
        return abandon(errno_text("cannot set the length of", temporary));
    if (::fsync(fd.get()) != 0) return abandon(errno_text("cannot flush", temporary));
    if (!fd.close()) return abandon(errno_text("cannot close", temporary));
    // After this the target holds the new data and the temporary name is gone. A failed folder
    // flush below therefore returns false without abandon(), although the new content is already
    // in place.
    if (::renameat(dir_fd_, temporary.c_str(), dir_fd_, target.c_str()) != 0)
        return abandon(errno_text("cannot rename over", target));
    // The rename itself only lasts once the folder is on disk.
    if (::fsync(dir_fd_) != 0) return fail(errno_text("cannot flush the folder of", target));
    return true;
}

// ---- MemoryStorage ----

bool MemoryStorage::exists(std::string_view name) {
    if (!valid_name(name)) return fail("bad file name");
    return files_.find(name) != files_.end();
}

std::optional<ByteBuffer> MemoryStorage::load(std::string_view name) {
    if (!valid_name(name)) {
        fail("bad file name");
        return std::nullopt;
    }
    // Tested before the lookup, so it also covers names that were never stored, and such a load is
    // not counted. Unlike the save flag, it stays set here.
    if (fail_loads_) {
        fail("load failure simulated for " + std::string(name));
        return std::nullopt;
    }
    const auto it = files_.find(name);
    if (it == files_.end()) {
        fail("no such file: " + std::string(name));
        return std::nullopt;
    }
    ++loads_;
    return it->second;
}

bool MemoryStorage::save(std::string_view name, const ByteBuffer& data) {
    if (!valid_name(name)) return fail("bad file name");
    if (interrupt_next_save_) {
        // Works once: the flag clears itself so that the next save goes through. The stored file
        // keeps its old content, as on disk when a save fails before the rename.
        interrupt_next_save_ = false;
        return fail("save interrupted (simulated) for " + std::string(name));
    }
    ++saves_;
    files_.insert_or_assign(std::string(name), data);
    return true;
}

// Passes by the simulated failures and the load count. The pointer leads to the stored buffer
// itself, so a later save under that name changes what it shows.
const ByteBuffer* MemoryStorage::file(std::string_view name) const {
    const auto it = files_.find(name);
    return it == files_.end() ? nullptr : &it->second;
}

// Stores directly, without the name check, the save count or the simulated interruption.
void MemoryStorage::put(std::string_view name, ByteBuffer data) {
    files_.insert_or_assign(std::string(name), std::move(data));
}

// ---- WatchedStorage ----

bool WatchedStorage::exists(std::string_view name) {
    const bool found = inner_.exists(name);
    // Copied after every call, successful or not, so the wrapper reports the same text as the
    // storage inside.
    last_error_ = inner_.last_error();
    return found;
}

std::optional<ByteBuffer> WatchedStorage::load(std::string_view name) {
    auto data = inner_.load(name);
    last_error_ = inner_.last_error();
    return data;
}

// before_ runs even if the save then fails, while the inner storage still holds the old data;
// after_ runs only on success. Either hook may be empty.
bool WatchedStorage::save(std::string_view name, const ByteBuffer& data) {
    if (before_) before_(name, data);
    const bool saved = inner_.save(name, data);
    last_error_ = inner_.last_error();
    if (saved && after_) after_(name, data);
    return saved;
}

}  // namespace rt
