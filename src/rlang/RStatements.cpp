// The statement finder: R's top-level continuation rules over the tokenizer's tokens.
#include "rlang/RStatements.h"

#include "rlang/SynHighlighterR.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

namespace kest {
namespace {

bool isQuote(char c) { return c == '"' || c == '\''; }

// The end (one past the closing quote) of a quoted run that starts at `start` with its quote:
// strings and back-quoted names, whose backslash escapes the next character. The text's end when
// it is never closed.
std::size_t quotedEnd(std::string_view text, std::size_t start)
{
    const char quote = text[start];
    for (std::size_t p = start + 1; p < text.size(); ++p) {
        if (text[p] == '\\')
            ++p;
        else if (text[p] == quote)
            return p + 1;
    }
    return text.size();
}

// A raw string r"(...)" (R or r, either quote, dashes, any of ( [ {) at `start`: its end, or
// nothing when the text there is no raw string's opening.
std::optional<std::size_t> rawStringEnd(std::string_view text, std::size_t start)
{
    std::size_t p = start + 1;
    if (p >= text.size() || !isQuote(text[p]))
        return std::nullopt;
    const char quote = text[p++];
    const std::size_t dashesStart = p;
    while (p < text.size() && text[p] == '-')
        ++p;
    if (p >= text.size())
        return std::nullopt;
    const char open = text[p];
    const char close = open == '(' ? ')' : open == '[' ? ']' : open == '{' ? '}' : 0;
    if (!close)
        return std::nullopt;
    std::string closing(1, close);
    closing.append(text.substr(dashesStart, p - dashesStart));
    closing.push_back(quote);
    const std::size_t found = text.find(closing, p + 1);
    return found == std::string_view::npos ? text.size() : found + closing.size();
}

class Finder {
public:
    explicit Finder(std::string_view text) : m_text(text)
    {
        for (std::size_t start = 0; start < text.size();) {
            m_lineStarts.push_back(start);
            start += TSynRSyn::lineLength(text.data() + start, text.size() - start);
        }
        m_lineStarts.push_back(text.size());
    }

    std::vector<RStatement> run()
    {
        const int lineCount = static_cast<int>(m_lineStarts.size()) - 1;
        std::size_t pos = 0;
        for (int line = 0; line < lineCount;) {
            const std::size_t lineEnd = m_lineStarts[line + 1];
            const std::optional<std::size_t> resume = scanLine(line, pos, lineEnd);
            if (resume) { // a token ran on past the tokenizer's view of this line
                pos = *resume;
                line = lineOf(pos);
                if (pos >= m_text.size())
                    break;
                continue;
            }
            lineEnded();
            ++line;
            pos = m_lineStarts[line];
        }
        if (m_awaitingElse)
            endStatement(true);
        else if (m_inStatement)
            endStatement(false);
        return std::move(m_statements);
    }

private:
    struct Open {
        char bracket;
        bool header; // the parenthesis after if, for, while or function
    };

    int lineOf(std::size_t offset) const
    {
        const auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end() - 1, offset);
        return static_cast<int>(it - m_lineStarts.begin()) - 1;
    }

    // Scans [pos, lineEnd) of `line`; returns where to go on when a token's own scan left the
    // line's tokens behind (a string, raw string or back-quoted name that ends further on).
    std::optional<std::size_t> scanLine(int line, std::size_t pos, std::size_t lineEnd)
    {
        TSynRSyn scanner;
        for (scanner.setLine(m_text.data() + pos, lineEnd - pos, line); !scanner.atLineEnd(); scanner.next()) {
            const std::size_t start = pos + scanner.tokenPos();
            const std::string_view token = scanner.token();
            switch (scanner.tokenKind()) {
            case RTokenKind::Space:
            case RTokenKind::Comment:
            case RTokenKind::Note:
            case RTokenKind::EndOfLine:
                break;
            case RTokenKind::String:
                if (scanner.range() != 0) // open at the line's end: it goes on below
                    return spanningValue(line, quotedEnd(m_text, start));
                value(line, line);
                break;
            case RTokenKind::Operator:
                operand(line);
                break;
            case RTokenKind::Symbol:
                symbol(line, token[0]);
                break;
            case RTokenKind::Invalid:
                if (token[0] == '`')
                    return spanningValue(line, quotedEnd(m_text, start));
                if (token[0] == '@')
                    operand(line);
                else if (token[0] == '\\') // the short form of function
                    keyword(line, true);
                else
                    value(line, line);
                break;
            case RTokenKind::Identifier:
            case RTokenKind::Reserved1:
            case RTokenKind::Reserved2:
            case RTokenKind::Reserved3:
                if (token == "r" || token == "R") {
                    if (const std::optional<std::size_t> end = rawStringEnd(m_text, start))
                        return spanningValue(line, *end);
                }
                word(line, token);
                break;
            default: // numbers
                value(line, line);
                break;
            }
        }
        return std::nullopt;
    }

    std::size_t spanningValue(int line, std::size_t end)
    {
        value(line, lineOf(end > 0 ? end - 1 : 0));
        return end;
    }

    // A token that takes part in a statement, on `line`.
    void begin(int line)
    {
        if (m_awaitingElse) {
            m_awaitingElse = false;
            endStatement(true);
        }
        if (!m_inStatement) {
            m_inStatement = true;
            m_current = {line, line, true};
        }
    }

    void value(int line, int lastLine)
    {
        begin(line);
        m_needOperand = false;
        m_afterBrace = false;
        m_current.lastLine = lastLine;
    }

    void operand(int line)
    {
        begin(line);
        m_needOperand = true;
        m_afterBrace = false;
        m_current.lastLine = line;
    }

    // if, for, while and function wait for a parenthesised header, repeat and else for a body.
    void keyword(int line, bool header)
    {
        operand(line);
        m_pendingHeader = header;
    }

    void word(int line, std::string_view word)
    {
        if (word == "else" && m_awaitingElse) {
            m_awaitingElse = false;
            operand(line);
        } else if (word == "if" || word == "for" || word == "while" || word == "function") {
            keyword(line, true);
        } else if (word == "repeat" || word == "else") {
            keyword(line, false);
        } else {
            value(line, line);
        }
    }

    void symbol(int line, char c)
    {
        switch (c) {
        case '(':
        case '[':
        case '{':
            begin(line);
            m_open.push_back({c, c == '(' && m_pendingHeader});
            m_pendingHeader = false;
            m_needOperand = true;
            m_afterBrace = false;
            m_current.lastLine = line;
            break;
        case ')':
        case ']':
        case '}': {
            begin(line);
            const bool header = !m_open.empty() && m_open.back().header;
            if (!m_open.empty())
                m_open.pop_back();
            m_needOperand = header;
            m_afterBrace = c == '}';
            m_current.lastLine = line;
            break;
        }
        case ';':
            if (m_open.empty()) {
                if (m_awaitingElse) {
                    m_awaitingElse = false;
                    endStatement(true);
                } else if (m_inStatement) {
                    endStatement(!m_needOperand && !m_pendingHeader);
                }
            }
            break;
        case ',':
            break;
        default: // a lone '.'
            value(line, line);
            break;
        }
    }

    void lineEnded()
    {
        if (!m_inStatement || m_awaitingElse || !m_open.empty() || m_needOperand || m_pendingHeader)
            return;
        if (m_afterBrace)
            m_awaitingElse = true;
        else
            endStatement(true);
    }

    void endStatement(bool complete)
    {
        m_current.complete = complete;
        m_statements.push_back(m_current);
        m_inStatement = false;
        m_needOperand = false;
        m_pendingHeader = false;
        m_afterBrace = false;
        m_open.clear();
    }

    std::string_view m_text;
    std::vector<std::size_t> m_lineStarts;
    std::vector<RStatement> m_statements;
    std::vector<Open> m_open;
    RStatement m_current;
    bool m_inStatement = false;
    bool m_needOperand = false;
    bool m_pendingHeader = false;
    bool m_afterBrace = false;
    bool m_awaitingElse = false; // complete at a line break after "}", unless an else follows
};

} // namespace

std::vector<RStatement> findRStatements(std::string_view text)
{
    return Finder(text).run();
}

std::optional<RStatementBlock> statementBlockAt(const std::vector<RStatement>& statements, int caretLine)
{
    const auto at = std::find_if(statements.begin(), statements.end(),
                                 [caretLine](const RStatement& s) { return s.lastLine >= caretLine; });
    if (at == statements.end())
        return std::nullopt;
    RStatementBlock block{at->firstLine, at->lastLine, at->complete, 0};
    // Statements that share a line with the block belong to it, before and after.
    auto first = at;
    while (first != statements.begin() && std::prev(first)->lastLine >= block.firstLine) {
        --first;
        block.firstLine = std::min(block.firstLine, first->firstLine);
    }
    auto next = std::next(at);
    for (; next != statements.end() && next->firstLine <= block.lastLine; ++next) {
        block.lastLine = std::max(block.lastLine, next->lastLine);
        block.complete = next->complete;
    }
    block.nextLine = next != statements.end() ? next->firstLine : block.lastLine + 1;
    return block;
}

} // namespace kest
