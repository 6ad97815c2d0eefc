// The binary form and its line. Numbers are unsigned base-128 varints, low group first; see
// docs/record-format.md for the layout.
#include "host/record/Format.h"

#include <array>
#include <limits>
#include <optional>

namespace numirax::record {
namespace {

// The place of a character is the six-bit value it stands for; Base64Value is the inverse, so the
// two must change together.
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// 8,640,000: a time of day in hundredths runs from 0 to 8,639,999.
constexpr std::int32_t hundredthsPerDay = 24 * 3600 * 100;
// Bounds a well-formed record keeps, so that no count read from a line can overflow time.
constexpr std::int64_t longestRunNs = std::int64_t{1} << 50;  // 13 days
// Bounds the columns, rows and cursor places read back, so that a grid given in a record has at
// most 255 × 255 cells.
constexpr int sideMax = 255;

enum Flag : std::uint8_t {
    // These bits are written into the line, so renumbering them would change what existing lines
    // mean. Bit 0x80 stays unused, and DecodeStart refuses it.
    offers640 = 1, offers320 = 2, inputConsole = 4, outputConsole = 8,
    geometry = 16, contents = 32, inputEnded = 64,
};

// The inversion on entry undoes the one on return, so calls chain: start with 0, then pass each
// result back in with the next piece. WriteLine does so over three pieces, while Decode takes the
// same bytes in one call.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* bytes, std::size_t length) {
    crc = ~crc;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and 0 otherwise, so the polynomial
        // is applied without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Highest bit first, polynomial 0x07, starting from 0: the single byte 0x01 gives 0x07. It covers
// only the length at the head of a line, so that Decode can tell a damaged length from a line cut
// short.
std::uint8_t Crc8(const std::uint8_t* bytes, std::size_t length) {
    std::uint8_t crc = 0;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint8_t>((crc << 1) ^ ((crc & 0x80) ? 0x07 : 0));
    }
    return crc;
}

// Hands `put` seven bits at a time, with 0x80 set on each byte that has another after it: 300 goes
// out as 0xAC, 0x02. The loop tests at its end so that 0 still writes one byte. Taking the output
// as a callable lets it fill a string or a fixed array alike.
template <class Out>
std::size_t PutVarint(std::uint64_t value, Out&& put) {
    std::size_t count = 0;
    do {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        put(static_cast<std::uint8_t>(low | (value ? 0x80 : 0)));
        ++count;
    } while (value);
    return count;
}

void Varint(std::string& out, std::uint64_t value) {
    PutVarint(value, [&out](std::uint8_t byte) { out.push_back(static_cast<char>(byte)); });
}
void Byte(std::string& out, std::uint8_t value) { out.push_back(static_cast<char>(value)); }

// Reads the binary form; any fault leaves it failed, and every read after returns 0.
class Reader {
public:
    explicit Reader(std::string_view bytes) : data(bytes) {}
    bool Failed() const { return failed; }
    bool AtEnd() const { return at == data.size(); }
    std::size_t Left() const { return data.size() - at; }
    void Fail() { failed = true; }

    std::uint8_t Byte() {
        // Fail() returns nothing; the comma lets one statement mark the failure and return 0.
        if (failed || at >= data.size()) return Fail(), 0;
        return static_cast<std::uint8_t>(data[at++]);
    }
    std::uint64_t Varint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t byte = Byte();
            if (failed) return 0;
            // The tenth byte has room for bit 63 alone. Anything above 1 there, a continuation bit
            // included, would not fit in 64 bits.
            if (shift == 63 && byte > 1) break;
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) {
                if (byte == 0 && shift > 0) break;  // one form for each number
                return value;
            }
        }
        Fail();
        return 0;
    }
    // A number no greater than `most`.
    std::uint64_t Upto(std::uint64_t most) {
        // A number out of range comes back as 0, not as read, so a caller may use the result at
        // once and look at Failed() later.
        const std::uint64_t value = Varint();
        if (value > most) Fail();
        return failed ? 0 : value;
    }

private:
    std::string_view data;
    std::size_t at = 0;
    bool failed = false;
};

// Compares with a default StartDisplay, which is also what DecodeStart leaves in place when the
// geometry flag is clear. Changing those defaults would therefore change how records without
// geometry are read.
bool IsDefaultGeometry(const StartDisplay& start) {
    const StartDisplay plain;
    return start.mode == plain.mode && start.columns == plain.columns && start.rows == plain.rows &&
           start.cursorRow == plain.cursorRow && start.cursorColumn == plain.cursorColumn;
}

// Writes the flags byte, then only the parts its flags announce, in the order DecodeStart reads
// them: geometry, then contents.
void EncodeStart(const Record& record, std::string& out) {
    const StartDisplay& start = record.start;
    std::uint8_t flags = 0;
    if (start.offersGraphics640) flags |= offers640;
    if (start.offersGraphics320) flags |= offers320;
    if (start.inputIsConsole) flags |= inputConsole;
    if (start.outputIsConsole) flags |= outputConsole;
    if (!IsDefaultGeometry(start)) flags |= geometry;
    if (!start.contents.empty()) flags |= contents;
    if (record.inputEnded) flags |= inputEnded;
    Byte(out, flags);
    if (flags & geometry) {
        Byte(out, static_cast<std::uint8_t>(start.mode));
        // A negative value goes out as 0; converted to unsigned as it is, it would become an
        // enormous number.
        for (int value : {start.columns, start.rows, start.cursorRow, start.cursorColumn})
            Varint(out, static_cast<std::uint64_t>(std::max(value, 0)));
    }
    if (flags & contents) {  // in runs of equal cells
        // The number of runs goes before the runs but is known only after them, so they are
        // gathered apart first. A run is its length less one, the character and the colour: 80
        // equal cells make 79 and two bytes.
        std::string runs;
        std::uint64_t count = 0;
        for (std::size_t i = 0; i < start.contents.size();) {
            std::size_t j = i + 1;
            while (j < start.contents.size() && start.contents[j] == start.contents[i]) ++j;
            Varint(runs, j - i - 1);
            Byte(runs, start.contents[i].character);
            Byte(runs, start.contents[i].colour);
            ++count;
            i = j;
        }
        Varint(out, count);
        out += runs;
    }
}

// Returns false on any fault and may then leave the record partly filled. The contents depend on
// the columns and rows, so the geometry has to be read first.
bool DecodeStart(Reader& in, Record& record) {
    StartDisplay& start = record.start;
    const std::uint8_t flags = in.Byte();
    if (flags & 0x80) return false;
    start.offersGraphics640 = flags & offers640;
    start.offersGraphics320 = flags & offers320;
    start.inputIsConsole = flags & inputConsole;
    start.outputIsConsole = flags & outputConsole;
    record.inputEnded = flags & inputEnded;
    if (flags & geometry) {
        const std::uint8_t mode = in.Byte();
        // The mode is checked before the cast; Graphics320 is taken to be the last of the modes,
        // so one added after it must move this bound.
        if (mode > static_cast<std::uint8_t>(ScreenMode::Graphics320)) return false;
        start.mode = static_cast<ScreenMode>(mode);
        start.columns = static_cast<int>(in.Upto(sideMax));
        start.rows = static_cast<int>(in.Upto(sideMax));
        start.cursorRow = static_cast<int>(in.Upto(sideMax));
        start.cursorColumn = static_cast<int>(in.Upto(sideMax));
        if (start.columns == 0 || start.rows == 0) return false;
    }
    if (flags & contents) {
        const std::size_t cellCount = static_cast<std::size_t>(start.columns) * static_cast<std::size_t>(start.rows);
        // A run takes at least three bytes, so a larger count could not be true. This bounds the
        // loop by the size of the line.
        const std::uint64_t runs = in.Upto(in.Left() / 3);
        for (std::uint64_t run = 0; run < runs && !in.Failed(); ++run) {
            const std::uint64_t length = in.Upto(cellCount) + 1;
            // Braces evaluate from left to right, so the character is read before the colour, as
            // written.
            const Cell cell{in.Byte(), in.Byte()};
            // Checked before the insertion, so a few bytes claiming long runs cannot grow the
            // contents beyond the grid.
            if (start.contents.size() + length > cellCount) return false;
            start.contents.insert(start.contents.end(), length, cell);
        }
        if (start.contents.size() != cellCount) return false;
    }
    return !in.Failed();
}

// A keystroke is its index among the different keystrokes met so far, or, the first time, the
// next index followed by the keystroke itself.
class KeyTable {
public:
    // Writer and reader add keystrokes in the same order, so their indexes agree. For keys A, B, A
    // this writes 0 and A, 1 and B, then 0 alone.
    void Put(const Keystroke& key, std::string& out) {
        for (std::size_t i = 0; i < seen.size(); ++i)
            if (seen[i] == key) return Varint(out, i);
        Varint(out, seen.size());
        Byte(out, key.character);
        Byte(out, key.scan);
        seen.push_back(key);
    }
    std::optional<Keystroke> Get(Reader& in) {
        // An index equal to the table's size announces a new keystroke; a greater one fails the
        // reader.
        const std::uint64_t index = in.Upto(seen.size());
        if (in.Failed()) return std::nullopt;
        if (index < seen.size()) return seen[index];
        // If the bytes run out here, the key is made of zeros but the reader is left failed, which
        // DecodeKeys reports at its end.
        const Keystroke key{in.Byte(), in.Byte()};
        seen.push_back(key);
        return key;
    }

private:
    std::vector<Keystroke> seen;
};

// The groups must come in order of grain, since the step from one to the next is written unsigned,
// and each must hold at least one key.
void EncodeKeys(const std::vector<KeyGroup>& groups, std::string& out) {
    Varint(out, groups.size());
    KeyTable table;
    std::int64_t grain = 0;
    for (const KeyGroup& group : groups) {
        const auto delta = static_cast<std::uint64_t>(group.grain - grain);
        grain = group.grain;
        // The step sits above two bits: 2 says a rank follows, 1 that a key count does. After
        // grain 7, a group at grain 10 with rank 1 and two keys gives 3 << 2 | 2 | 1 = 15, then 0
        // for the rank less one and 0 for the keys less two.
        Varint(out, delta << 2 | (group.rank ? 2 : 0) | (group.keys.size() > 1 ? 1 : 0));
        if (group.rank) Varint(out, group.rank - 1);
        if (group.keys.size() > 1) Varint(out, group.keys.size() - 2);
        for (const Keystroke& key : group.keys) table.Put(key, out);
    }
}

bool DecodeKeys(Reader& in, std::vector<KeyGroup>& groups) {
    // A group takes at least two bytes, its head and one key index.
    const std::uint64_t count = in.Upto(in.Left() / 2);
    KeyTable table;
    std::int64_t grain = 0;
    constexpr std::uint64_t grainMost = longestRunNs / keyGrainNs;
    for (std::uint64_t i = 0; i < count && !in.Failed(); ++i) {
        KeyGroup group;
        const std::uint64_t head = in.Upto(grainMost << 2 | 3);
        grain += static_cast<std::int64_t>(head >> 2);
        // Each step is within bounds but their sum may not be. Testing after every addition also
        // keeps the sum from overflowing.
        if (static_cast<std::uint64_t>(grain) > grainMost) return false;
        group.grain = grain;
        // The rank is stored less one, so the limit is one below the 32-bit maximum and adding 1
        // back still fits.
        if (head & 2) group.rank = static_cast<std::uint32_t>(in.Upto(std::numeric_limits<std::uint32_t>::max() - 1) + 1);
        const std::uint64_t keys = (head & 1) ? in.Upto(in.Left()) + 2 : 1;
        // Each key takes at least one byte, so a count above the bytes left is refused before any
        // key is read.
        if (keys > in.Left()) return false;
        for (std::uint64_t k = 0; k < keys; ++k) {
            const std::optional<Keystroke> key = table.Get(in);
            if (!key) return false;
            group.keys.push_back(*key);
        }
        groups.push_back(std::move(group));
    }
    return !in.Failed();
}

// Reads what EncodeEnd writes: the last time, the frame count with the ended flag in its lowest
// bit, and the frame hash as four bytes, low byte first.
bool DecodeEnd(Reader& in, RunEnd& end) {
    end.lastNs = static_cast<std::int64_t>(in.Upto(longestRunNs));
    const std::uint64_t frames = in.Upto(std::uint64_t{std::numeric_limits<std::uint32_t>::max()} << 1 | 1);
    end.frames = static_cast<std::uint32_t>(frames >> 1);
    end.ended = frames & 1;
    end.frameHash = 0;
    for (int shift = 0; shift < 32; shift += 8) end.frameHash |= static_cast<std::uint32_t>(in.Byte()) << shift;
    return !in.Failed();
}

// Reads the bytes of EncodeBody and EncodeEnd as one run. The parts carry no marks of their own,
// so the order of the reads here is the format.
bool DecodeBody(std::string_view body, Record& record) {
    Reader in(body);
    if (!DecodeStart(in, record)) return false;
    if (!record.start.inputIsConsole) {
        const std::uint64_t length = in.Upto(in.Left());
        for (std::uint64_t i = 0; i < length; ++i) record.input.push_back(static_cast<char>(in.Byte()));
    } else if (record.inputEnded) {
        // The inputEnded flag is accepted only with an input that is not the console.
        return false;
    }
    const std::uint64_t readings = in.Upto(in.Left() / 2);
    std::uint64_t call = 0;
    for (std::uint64_t i = 0; i < readings && !in.Failed(); ++i) {
        const std::uint64_t delta = in.Upto(std::numeric_limits<std::uint32_t>::max());
        call += delta + (i > 0 ? 1 : 0);  // calls strictly grow
        record.clock.push_back({call, static_cast<std::int32_t>(in.Upto(hundredthsPerDay - 1))});
    }
    if (!DecodeKeys(in, record.keys) || !DecodeEnd(in, record.end)) return false;
    // No key can arrive after the last time told, nor the clock be read more often than there
    // were steps of virtual time.
    if (!record.keys.empty() && record.keys.back().grain > record.end.lastNs / keyGrainNs + 1) return false;
    // Bytes left over after the end are a fault too, even when every part before them was read
    // well.
    return !in.Failed() && in.AtEnd();
}

// The value of a character in `alphabet`, or -1 for any other, the padding sign '=' and the '+'
// and '/' of plain Base64 included.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Only the ends are trimmed: a blank among the characters after the dot stays, and Decode refuses
// it as Damaged.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Bits divided by six, rounded up, as there is no padding: 1, 2 and 3 bytes take 2, 3 and 4
// characters.
std::size_t Base64Length(std::size_t bytes) { return (bytes * 8 + 5) / 6; }

}  // namespace

namespace format {

// Everything but the RunEnd, whose bytes are handed to WriteLine separately and follow these
// directly.
std::string EncodeBody(const Record& record) {
    std::string out;
    EncodeStart(record, out);
    if (!record.start.inputIsConsole) {
        Varint(out, record.input.size());
        out += record.input;
    }
    Varint(out, record.clock.size());
    std::uint64_t call = 0;
    for (std::size_t i = 0; i < record.clock.size(); ++i) {
        const ClockReading& reading = record.clock[i];
        // The first call is written whole, each later one as its distance from the one before,
        // less one: calls 3, 4, 9 become 3, 0, 4. Calls must strictly grow, or the unsigned
        // subtraction wraps round.
        Varint(out, reading.call - call - (i > 0 ? 1 : 0));
        call = reading.call;
        Varint(out, static_cast<std::uint64_t>(reading.hundredths));
    }
    EncodeKeys(record.keys, out);
    return out;
}

// Returns the number of bytes used. At most 18 are needed: nine for a time of 63 bits, five for
// the 33 bits of frames and flag, four for the hash. `put` does not check the room, so endBytesMax
// must not fall below that.
std::size_t EncodeEnd(const RunEnd& end, std::uint8_t (&out)[endBytesMax]) {
    std::size_t length = 0;
    const auto put = [&out, &length](std::uint8_t byte) { out[length++] = byte; };
    PutVarint(static_cast<std::uint64_t>(std::max<std::int64_t>(end.lastNs, 0)), put);
    PutVarint(std::uint64_t{end.frames} << 1 | (end.ended ? 1 : 0), put);
    for (int shift = 0; shift < 32; shift += 8) put(static_cast<std::uint8_t>(end.frameHash >> shift));
    return length;
}

// Writes the version, a dot, then in Base64 the length with its Crc8, the body, the end and a
// Crc32 of all these bytes. The sink gets pieces of at most 64 characters from a buffer that is
// reused, so it must take each piece before it returns.
void WriteLine(std::string_view body, std::string_view end, Sink sink, void* context) {
    // A length takes at most ten bytes, and its check one more.
    std::uint8_t head[12];
    std::size_t headLength = 0;
    PutVarint(body.size() + end.size(), [&](std::uint8_t byte) { head[headLength++] = byte; });
    head[headLength] = Crc8(head, headLength);
    ++headLength;
    const auto bytesOf = [](std::string_view text) { return reinterpret_cast<const std::uint8_t*>(text.data()); };
    std::uint32_t crc = Crc32(0, head, headLength);
    crc = Crc32(crc, bytesOf(body), body.size());
    crc = Crc32(crc, bytesOf(end), end.size());
    std::uint8_t tail[4];
    for (int i = 0; i < 4; ++i) tail[i] = static_cast<std::uint8_t>(crc >> (8 * i));

    // Base64url without padding, in pieces of a small buffer.
    char out[64];
    std::size_t outLength = 0;
    // Only the lowest `bitCount` bits still wait to be written; older ones remain above them and
    // are masked off by the 63.
    std::uint32_t bits = 0;
    int bitCount = 0;
    const auto flush = [&] {
        sink(context, out, outLength);
        outLength = 0;
    };
    const auto emit = [&](char c) {
        if (outLength == sizeof out) flush();
        out[outLength++] = c;
    };
    // Bits left over from one call go on into the next, so the four parts form one Base64 stream
    // with no seam between them.
    const auto feed = [&](const std::uint8_t* bytes, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) {
            bits = (bits << 8) | bytes[i];
            bitCount += 8;
            while (bitCount >= 6) {
                bitCount -= 6;
                emit(alphabet[(bits >> bitCount) & 63]);
            }
        }
    };
    for (char c : version) emit(c);
    emit('.');
    feed(head, headLength);
    feed(bytesOf(body), body.size());
    feed(bytesOf(end), end.size());
    feed(tail, sizeof tail);
    // The last two or four bits are filled up with zeros below; Decode refuses a line where these
    // filling bits are not 0.
    if (bitCount > 0) emit(alphabet[(bits << (6 - bitCount)) & 63]);
    // There is something to hand over here: emit flushes a full buffer only when it has another
    // character to put in.
    flush();
}

}  // namespace format

std::string Encode(const Record& record) {
    std::uint8_t end[format::endBytesMax];
    const std::size_t endLength = format::EncodeEnd(record.end, end);
    std::string line;
    // The lambda captures nothing, so it can serve as a plain function pointer; the string it
    // appends to travels as the context.
    format::WriteLine(format::EncodeBody(record), std::string_view(reinterpret_cast<const char*>(end), endLength),
                      [](void* context, const char* text, std::size_t length) {
                          static_cast<std::string*>(context)->append(text, length);
                      },
                      &line);
    return line;
}

// Narrows down from the outside in: the version, the characters, the length and its check, the
// whole size, the Crc32, and last the body. This order lets a refusal tell a line cut short from a
// damaged one.
Decoded Decode(std::string_view text) {
    text = Trimmed(text);
    // Everything up to and including the mark is dropped, so a whole link can be given in place of
    // the bare line.
    if (const std::size_t mark = text.find(linkMark); mark != std::string_view::npos)
        text = text.substr(mark + linkMark.size());
    Decoded decoded;
    const std::size_t dot = text.find('.');
    const std::string_view versionText = text.substr(0, dot);
    bool digits = !versionText.empty();
    for (char c : versionText) digits = digits && c >= '0' && c <= '9';
    if (!digits) return {Refusal::NotARecord, {}};
    // Without a dot, the text may be a line cut within its version, if the version begins with
    // these digits.
    if (dot == std::string_view::npos)
        return {version.starts_with(versionText) ? Refusal::CutShort : Refusal::NotARecord, {}};
    if (versionText != version) return {Refusal::UnknownVersion, {}};

    const std::string_view chars = text.substr(dot + 1);
    std::string bytes;
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (char c : chars) {
        const int value = Base64Value(c);
        if (value < 0) return {Refusal::Damaged, {}};
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            bytes.push_back(static_cast<char>((bits >> bitCount) & 0xFF));
        }
    }
    Reader head(bytes);
    const std::uint64_t length = head.Varint();
    const std::size_t headLength = bytes.size() - head.Left();
    const std::uint8_t check = head.Byte();
    // The length and its check take at most 11 bytes, so running out with fewer may be a cut; with
    // 11 or more, the length itself is malformed.
    if (head.Failed()) return {bytes.size() < 11 ? Refusal::CutShort : Refusal::Damaged, {}};
    const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // Comes before the length is put to use, since a damaged length would otherwise pass for a
    // line cut short.
    if (Crc8(raw, headLength) != check) return {Refusal::Damaged, {}};
    if (length > bytes.size()) {
        // Fewer characters than the length says: cut short, unless the line is far too short
        // for any cut of a record that long.
        return {Refusal::CutShort, {}};
    }
    // The length was held below the bytes at hand just above, so this sum cannot overflow.
    const std::size_t whole = headLength + 1 + length + 4;
    if (chars.size() < Base64Length(whole)) return {Refusal::CutShort, {}};
    // The filling bits after the last byte must be 0, so that two different last characters cannot
    // stand for the same record.
    if (chars.size() > Base64Length(whole) || (bits & ((1u << bitCount) - 1)) != 0) return {Refusal::Damaged, {}};
    std::uint32_t crc = 0;
    // The exact character count, checked above, guarantees that `bytes` holds `whole` bytes, so
    // these four are there to read.
    for (int i = 0; i < 4; ++i) crc |= static_cast<std::uint32_t>(raw[whole - 4 + i]) << (8 * i);
    if (Crc32(0, raw, whole - 4) != crc) return {Refusal::Damaged, {}};
    if (!DecodeBody(std::string_view(bytes).substr(headLength + 1, length), decoded.record))
        return {Refusal::Damaged, {}};
    return decoded;
}

// Without a default case, a compiler set to do so can warn when a new Refusal has no text here.
std::string_view RefusalText(Refusal refusal) {
    switch (refusal) {
    case Refusal::None: break;
    case Refusal::NotARecord: return "Enregistrement refusé : ce n’est pas un enregistrement de partie.";
    case Refusal::UnknownVersion: return "Enregistrement refusé : sa version est inconnue de ce programme.";
    case Refusal::CutShort: return "Enregistrement refusé : il est incomplet, coupé avant sa fin.";
    case Refusal::Damaged: return "Enregistrement refusé : il est abîmé.";
    case Refusal::PlaysDifferently: return "Enregistrement refusé : il ne se rejoue pas de la même façon.";
    }
    return "";
}

// FNV-1a in 32 bits. The fields go in as four bytes each, low byte first whatever the machine's
// order, then two bytes for each cell. Another order or another field would give the same frame a
// different hash.
std::uint32_t FrameHash(const Frame& frame) {
    std::uint32_t hash = 2166136261u;
    const auto mix = [&hash](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (value >> shift) & 0xFF;
            hash *= 16777619u;
        }
    };
    for (int value : {static_cast<int>(frame.mode), frame.columns, frame.rows, static_cast<int>(frame.cursorShape),
                      frame.cursorRow, frame.cursorColumn, static_cast<int>(frame.cursorColour)})
        mix(static_cast<std::uint32_t>(value));
    for (const Cell& cell : frame.cells) {
        hash ^= cell.character;
        hash *= 16777619u;
        hash ^= cell.colour;
        hash *= 16777619u;
    }
    return hash;
}

// Counts whole hundredths only, takes a negative elapsed time as none, and wraps at midnight:
// 8,639,990 and 200 ms later make 8,640,010, which becomes 10.
std::int32_t HundredthsAfter(std::int32_t hundredths, std::int64_t elapsedNs) {
    const std::int64_t later = hundredths + std::max<std::int64_t>(elapsedNs, 0) / 10'000'000;
    return static_cast<std::int32_t>(later % hundredthsPerDay);
}

// 1:02:03.04 gives 372,304. The second remainder brings a negative value into the day: -1 becomes
// 8,639,999.
std::int32_t HundredthsOf(const TimeOfDay& time) {
    const std::int64_t value = ((time.hours * 60LL + time.minutes) * 60 + time.seconds) * 100 + time.hundredths;
    return static_cast<std::int32_t>(((value % hundredthsPerDay) + hundredthsPerDay) % hundredthsPerDay);
}

// The inverse of HundredthsOf: 372,304 gives back 1:02:03.04. The hours are not wrapped, so the
// value must already lie within one day.
TimeOfDay TimeOfDayOf(std::int32_t hundredths) {
    TimeOfDay time;
    time.hundredths = hundredths % 100;
    time.seconds = hundredths / 100 % 60;
    time.minutes = hundredths / 6000 % 60;
    time.hours = hundredths / 360000;
    return time;
}

}  // namespace numirax::record
