// The file service: the application's storage folder, whole-file loads and crash-safe saves, and the
// byte buffer with bounds-checked little-endian reads and writes that loads and saves go through.
//
// How a buffer holds a large, mostly empty file: a ByteBuffer has a logical size() and keeps in memory
// only its head(), the bytes up to the last one that may be non-zero; every byte from head().size()
// to size() is zero by construction. A 16 MB file whose first few KB carry data therefore costs a few
// KB to load, change and save, and DiskStorage writes it back as a sparse file of the same length.
//
// Implementations:
// - DiskStorage: the real folder on disk. A save never leaves a broken file behind: it writes a
//   temporary file in the same folder, flushes it to disk, renames it over the target and flushes the
//   folder, so a crash or a failed write at any point leaves either the old file or the new one whole.
// - MemoryStorage: an in-memory folder for tests, which can make a save fail as an interrupted one
//   would (the stored file keeps its old content) and make loads fail.
// - WatchedStorage: in front of another storage, tells a test tool of every save before it starts
//   and once it has succeeded.
// All calls run on the game's one thread; none of them is thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class ByteBuffer {
  public:
    ByteBuffer() = default;
    // size bytes, all zero; nothing is allocated for them.
    explicit ByteBuffer(std::uint64_t size) : size_(size) {}
    // head holds the first bytes; the rest up to size are zero. A head longer than size is cut.
    ByteBuffer(std::vector<std::uint8_t> head, std::uint64_t size);

    std::uint64_t size() const { return size_; }
    // The bytes held in memory: every byte from head().size() up to size() is zero.
    std::span<const std::uint8_t> head() const { return head_; }

    // Grows with zeros or cuts at the new size.
    void resize(std::uint64_t size);

    // A read whose bytes do not all lie inside the buffer gives nullopt; it never looks past the end.
    std::optional<std::uint8_t> read_u8(std::uint64_t offset) const;
    std::optional<std::uint16_t> read_u16(std::uint64_t offset) const;
    std::optional<std::uint64_t> read_u64(std::uint64_t offset) const;

    struct Text {
        std::string text;  // the bytes before the first NUL, or every byte of the slot when it has none
        bool terminated;   // false: the slot holds no NUL
    };
    // A NUL-terminated text in a slot of slot_size bytes at offset. nullopt unless the whole slot lies
    // inside the buffer; nothing past the slot is read even when it holds no NUL.
    std::optional<Text> read_text(std::uint64_t offset, std::size_t slot_size) const;

    // A write whose bytes do not all fit inside the buffer changes nothing and returns false.
    bool write_u8(std::uint64_t offset, std::uint8_t value);
    bool write_u16(std::uint64_t offset, std::uint16_t value);
    bool write_u64(std::uint64_t offset, std::uint64_t value);
    bool write_bytes(std::uint64_t offset, std::span<const std::uint8_t> bytes);
    // Writes the text and one NUL; the slot's bytes after the NUL keep what they held. Refused (false,
    // nothing written) when the text and its NUL exceed slot_size or the text holds a NUL itself.
    bool write_text(std::uint64_t offset, std::size_t slot_size, std::string_view text);

    // Same size and same bytes, however much of each is held in memory.
    friend bool operator==(const ByteBuffer& a, const ByteBuffer& b);
    // A 64-bit fingerprint of the size and the bytes (FNV-1a): equal buffers give equal ones, however
    // much of each is held in memory.
    std::uint64_t fingerprint() const;

  private:
    bool fits(std::uint64_t offset, std::uint64_t width) const;
    std::uint64_t read_le(std::uint64_t offset, unsigned width) const;

    std::vector<std::uint8_t> head_;
    std::uint64_t size_ = 0;
};

// The application's storage folder. Names are plain file names inside it: a name that is empty or
// holds a "/" or is "." or ".." is refused by every call.
class Storage {
  public:
    virtual ~Storage() = default;

    // True when something of that name exists in the folder.
    virtual bool exists(std::string_view name) = 0;
    // The whole file, or nullopt when it cannot be read (see last_error()).
    virtual std::optional<ByteBuffer> load(std::string_view name) = 0;
    // Replaces the file with the buffer's bytes and length, all or nothing. False when the save did not
    // happen (see last_error()); the file then keeps its old content.
    virtual bool save(std::string_view name, const ByteBuffer& data) = 0;

    // What went wrong in the last call that failed.
    const std::string& last_error() const { return last_error_; }

  protected:
    static bool valid_name(std::string_view name);
    bool fail(std::string message);

    std::string last_error_;
};

class DiskStorage final : public Storage {
  public:
    // Opens the folder, creating it and its parents when missing. On failure every call fails and
    // is_open() is false.
    explicit DiskStorage(std::string folder);
    ~DiskStorage() override;
    DiskStorage(const DiskStorage&) = delete;
    DiskStorage& operator=(const DiskStorage&) = delete;

    bool is_open() const { return dir_fd_ >= 0; }
    const std::string& folder() const { return folder_; }

    bool exists(std::string_view name) override;
    std::optional<ByteBuffer> load(std::string_view name) override;
    bool save(std::string_view name, const ByteBuffer& data) override;

    // The temporary file a save of name writes before renaming it; a crash can leave it behind, and
    // the next save of name replaces it.
    static std::string temporary_name(std::string_view name);

  private:
    std::string folder_;
    int dir_fd_ = -1;
};

class MemoryStorage final : public Storage {
  public:
    bool exists(std::string_view name) override;
    std::optional<ByteBuffer> load(std::string_view name) override;
    bool save(std::string_view name, const ByteBuffer& data) override;

    // The next save fails as if the game had been killed half-way: it returns false and the stored
    // file keeps its old content (or stays missing).
    void interrupt_next_save() { interrupt_next_save_ = true; }
    // While on, every load fails.
    void set_load_failure(bool on) { fail_loads_ = on; }

    // Direct access for tests: the stored file, or nullptr; and putting a file in place.
    const ByteBuffer* file(std::string_view name) const;
    void put(std::string_view name, ByteBuffer data);

    // Loads and saves that succeeded.
    int loads() const { return loads_; }
    int saves() const { return saves_; }

  private:
    std::map<std::string, ByteBuffer, std::less<>> files_;
    bool interrupt_next_save_ = false;
    bool fail_loads_ = false;
    int loads_ = 0;
    int saves_ = 0;
};

class WatchedStorage final : public Storage {
  public:
    // Called with the file's name and the bytes that are about to replace it, or have replaced it.
    using Watcher = std::function<void(std::string_view name, const ByteBuffer& data)>;

    explicit WatchedStorage(Storage& inner) : inner_(inner) {}
    void set_before_save(Watcher w) { before_ = std::move(w); }
    void set_after_save(Watcher w) { after_ = std::move(w); }

    bool exists(std::string_view name) override;
    std::optional<ByteBuffer> load(std::string_view name) override;
    bool save(std::string_view name, const ByteBuffer& data) override;

  private:
    Storage& inner_;
    Watcher before_, after_;
};

}  // namespace rt
