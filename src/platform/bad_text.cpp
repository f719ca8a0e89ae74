#include "platform/bad_text.h"

#include "platform/controls.h"

#include <QPointer>

#include <array>
#include <cstddef>

namespace {
struct Read {
    QPointer<EditBox> box;
    QString text; // shares the characters the box handed out
};

// The last reads, oldest first once the ring has wrapped. A handler reads a few dozen boxes at
// most before it converts the text that fails.
constexpr std::size_t capacity = 64;

struct Notes {
    std::array<Read, capacity> reads;
    std::size_t count = 0; // reads noted since the last clear, may exceed the capacity
    QString failed;
    bool has_failed = false;
};

Notes& notes() {
    static Notes n;
    return n;
}

// The message of a failed conversion quotes the text: "'<text>' is not a valid ... value".
bool message_quotes(const std::string& message, const QString& text) {
    const std::string quoted = "'" + text.toStdString() + "' is not a valid ";
    return message.compare(0, quoted.size(), quoted) == 0;
}
} // namespace

void note_edit_read(EditBox* box, const QString& text) {
    Notes& n = notes();
    n.reads[n.count % capacity] = Read{box, text};
    ++n.count;
}

void note_failed_conversion(const QString& text) {
    notes().failed = text;
    notes().has_failed = true;
}

void forget_edit_reads() {
    Notes& n = notes();
    for (std::size_t i = 0; i < std::min(n.count, capacity); ++i)
        n.reads[i] = Read{};
    n.count = 0;
    n.failed.clear();
    n.has_failed = false;
}

EditBox* source_of_failed_text(const std::string& message) {
    const Notes& n = notes();
    if (!n.has_failed || !message_quotes(message, n.failed))
        return nullptr;
    // Reads in the order they were made; the first conversion to fail is that of the earliest
    // read of the text, as handlers convert what they read in the order they read it.
    const std::size_t kept = std::min(n.count, capacity);
    const std::size_t first = n.count - kept;
    const auto read_at = [&](std::size_t k) -> const Read& { return n.reads[k % capacity]; };
    for (std::size_t k = first; k < n.count; ++k) {
        const Read& r = read_at(k);
        if (r.box && r.text.constData() == n.failed.constData() &&
            r.text.size() == n.failed.size() && !n.failed.isEmpty())
            return r.box;
    }
    for (std::size_t k = first; k < n.count; ++k) {
        const Read& r = read_at(k);
        if (r.box && r.text == n.failed)
            return r.box;
    }
    return nullptr;
}
