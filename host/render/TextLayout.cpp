/*
 * Turns spans of text and icons into positioned runs. The spans are cut into measured tokens, the
 * tokens fill lines greedily, and each line is then merged into runs, measured again and placed by
 * the alignment. Token widths only decide the breaks; final positions come from the merged runs.
 * Content that does not fit is kept and flagged as overflowing.
 */
#include "host/render/TextLayout.h"

#include <algorithm>

namespace Host::Render {
namespace {

/// A word, a run of spaces, an icon or a line break.
struct Token {
    enum Kind { Word, Space, Icon, Break } kind;
    std::string text;
    std::shared_ptr<const Sprite> sprite;
    float width = 0;
};

std::vector<Token> Tokenize(const std::vector<TextSpan>& spans, const TextSettings& s) {
    std::vector<Token> tokens;
    for (auto& span : spans) {
        if (span.sprite) {
            float h = s.fontSize;
            // Keeps the aspect: at font size 24 a 64 x 32 sprite becomes 48 wide. A sprite without
            // height is taken as square.
            float w = span.sprite->height > 0 ? h * span.sprite->width / static_cast<float>(span.sprite->height) : h;
            tokens.push_back({Token::Icon, {}, span.sprite, w});
            continue;
        }
        const std::string& t = span.text;
        size_t i = 0;
        while (i < t.size()) {
            if (t[i] == '\n') {
                tokens.push_back({Token::Break, {}, nullptr, 0});
                ++i;
                continue;
            }
            if (t[i] == '\r') {
                ++i;
                continue;
            }
            bool space = t[i] == ' ';
            size_t j = i;
            while (j < t.size() && t[j] != '\n' && t[j] != '\r' && (t[j] == ' ') == space) ++j;
            Token tok{space ? Token::Space : Token::Word, t.substr(i, j - i), nullptr, 0};
            tok.width = Fonts::Measure(tok.text, s.fontSize, s.style);
            tokens.push_back(std::move(tok));
            i = j;
        }
    }
    return tokens;
}

}  // namespace

TextLayout LayoutText(const std::vector<TextSpan>& spans, const TextSettings& s, Vector2 box) {
    TextLayout out;
    out.fontSize = s.fontSize;
    out.style = s.style;
    FontMetrics m = Fonts::Metrics(s.fontSize, s.style);
    float lineHeight = (m.lineHeight > 0 ? m.lineHeight : s.fontSize * 1.17f);
    float advance = lineHeight * s.lineSpacing;

    // Greedy line breaking; trailing spaces of a line are dropped.
    std::vector<std::vector<Token>> lines(1);
    float lineWidth = 0;
    for (auto& tok : Tokenize(spans, s)) {
        if (tok.kind == Token::Break) {
            lines.emplace_back();
            lineWidth = 0;
            continue;
        }
        auto& line = lines.back();
        bool fits = lineWidth + tok.width <= box.x + 0.01f;
        // An empty line takes its token whatever the width, so a word wider than the box does not
        // leave a blank line above it. A space never starts a new line; it may run past the edge
        // and is dropped if the next word wraps.
        if (s.wrap && !fits && !line.empty() && tok.kind != Token::Space) {
            while (!lines.back().empty() && lines.back().back().kind == Token::Space) lines.back().pop_back();
            lines.emplace_back();
            lineWidth = 0;
        }
        // Uses lines.back() because adding a line above may have moved the storage that `line`
        // refers to. When wrapping, spaces at the start of later lines are skipped, also after
        // "\n"; the first line keeps its indent.
        if (tok.kind == Token::Space && lines.back().empty() && lines.size() > 1 && s.wrap) continue;
        lineWidth += tok.width;
        lines.back().push_back(std::move(tok));
    }

    out.lineCount = static_cast<int>(lines.size());
    out.height = lineHeight + advance * (out.lineCount - 1);
    // Relies on the enum's order, three anchors to a row: MiddleRight is 5, so h = 2 (right) and v
    // = 1 (middle).
    int h = static_cast<int>(s.alignment) % 3, v = static_cast<int>(s.alignment) / 3;
    float top = v == 0 ? 0 : v == 1 ? (box.y - out.height) / 2 : box.y - out.height;

    for (size_t li = 0; li < lines.size(); ++li) {
        auto& line = lines[li];
        // Merge neighbouring words and spaces so each line is drawn in few pieces.
        std::vector<TextRun> runs;
        for (auto& tok : line) {
            if (tok.kind == Token::Icon) {
                runs.push_back({{}, tok.sprite, 0, 0, tok.width, s.fontSize});
            } else if (!runs.empty() && !runs.back().sprite) {
                runs.back().text += tok.text;
            } else {
                runs.push_back({tok.text, nullptr, 0, 0, 0, lineHeight});
            }
        }
        float width = 0;
        for (auto& r : runs) {
            if (!r.sprite) r.width = Fonts::Measure(r.text, s.fontSize, s.style);
            width += r.width;
        }
        out.width = std::max(out.width, width);
        float x = h == 0 ? 0 : h == 1 ? (box.x - width) / 2 : box.x - width;
        float y = top + advance * static_cast<float>(li);
        for (auto& r : runs) {
            r.x = x;
            // An icon is centred in the line height: 24 high in a line of 28, it sits 2 lower than
            // the text's top.
            r.y = r.sprite ? y + (lineHeight - r.height) / 2 : y;
            x += r.width;
            out.runs.push_back(std::move(r));
        }
    }
    out.overflows = out.width > box.x + 0.5f || out.height > box.y + 0.5f;
    return out;
}

}  // namespace Host::Render
