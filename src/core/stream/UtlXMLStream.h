// The tab-indented XML writer of saved parse trees and of project type
// descriptions, with readers that take back what each writer writes.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Quarnefold {

class UtlDate;

/// Writes to an output stream it does not own. Lines end with a single LF;
/// write errors stay in the output stream's state for the caller to check.
class UtlXMLStream {
public:
    explicit UtlXMLStream(std::ostream& output) : output_(&output) {}
    virtual ~UtlXMLStream() = default;
    UtlXMLStream(const UtlXMLStream&) = delete;
    UtlXMLStream& operator=(const UtlXMLStream&) = delete;

    /// A leading upper-case letter not followed by another one goes to lower
    /// case: Name gives name, URL stays URL.
    virtual std::string normalizeAttributeName(const std::string& name);

    // Writers. I is the indentation; "indent +" appends a tab, "indent -"
    // removes one.

    /// I "<name>", then indent +.
    virtual void writeStartTag(const std::string& name);
    /// Indent -, then I "</name>".
    virtual void writeEndTag(const std::string& name);
    /// I "<name/>".
    virtual void writeEmptyTag(const std::string& name);
    /// I "<" text, then indent +; the line stays open for attributes.
    virtual void writeStartTagBeginning(const std::string& text);
    /// Indent -, then " />".
    virtual void writeEmptyTagEnd();
    /// As `writeEndTag`.
    virtual void writeEndTagAfterAttributes(const std::string& name);
    /// Nothing for an undated date.
    virtual void writeDateAttribute(const std::string& name, const UtlDate& date);
    /// "True" or "False".
    virtual void writeBoolAttribute(const std::string& name, bool value);
    /// The text escaped by `escapeText`.
    virtual void writeStringAttribute(const std::string& name, const std::string& text);
    /// Six decimals.
    virtual void writeDoubleAttribute(const std::string& name, double value);
    virtual void writeLongAttribute(const std::string& name, long value);
    virtual void writeIntAttribute(const std::string& name, int value);
    /// ">" and the end of the line.
    virtual void writeStartTagEnd();
    virtual void writeDateElement(const UtlDate& date);
    virtual void writeBoolElement(bool value);
    /// The text as it is, not escaped.
    virtual void writeStringElement(const std::string& text);
    virtual void writeDoubleElement(double value);
    virtual void writeIntElement(int value);
    virtual void writeIntPair(int key, int value);
    virtual void writeStringVectorPair(const std::string& key, const std::vector<std::string>& values);
    virtual void writeDoubleVectorPair(const std::string& key, const std::vector<double>& values);
    virtual void writeDoublePair(const std::string& key, double value);
    virtual void writeStringPair(const std::string& key, const std::string& text);
    /// I "<first_second>", then indent +.
    virtual void writeJoinedNameStartTag(const std::string& first, const std::string& second);
    /// Indent -, then I "</first_second>".
    virtual void writeJoinedNameEndTag(const std::string& first, const std::string& second);
    virtual void writeJoinedNameStartTag2(const std::string& first, const std::string& second);
    virtual void writeJoinedNameEndTag2(const std::string& first, const std::string& second);
    /// `unused` is not written.
    virtual void writeReference(const std::string& type, const std::string& unused,
                                const std::string& identifier);

    // Readers, from the input given to `setInput`: each reads the construct
    // that the writer of the same name writes, blanks allowed before every
    // token, and fills its out-arguments. False, with the input back where it
    // was, when the construct is not next.

    virtual bool readStartTag(std::string& name);
    virtual bool readEndTag(std::string& name);
    virtual bool readEmptyTag(std::string& name);
    /// "<" and the name.
    virtual bool readStartTagBeginning(std::string& name);
    virtual bool readEmptyTagEnd();
    virtual bool readEndTagAfterAttributes(std::string& name);
    virtual bool readDateAttribute(std::string& name, UtlDate& date);
    virtual bool readBoolAttribute(std::string& name, bool& value);
    /// Entities of `escapeText` are decoded.
    virtual bool readStringAttribute(std::string& name, std::string& text);
    virtual bool readDoubleAttribute(std::string& name, double& value);
    virtual bool readLongAttribute(std::string& name, long& value);
    virtual bool readIntAttribute(std::string& name, int& value);
    virtual bool readStartTagEnd();
    virtual bool readDateElement(UtlDate& date);
    virtual bool readBoolElement(bool& value);
    virtual bool readStringElement(std::string& text);
    virtual bool readDoubleElement(double& value);
    virtual bool readIntElement(int& value);
    virtual bool readStringVectorPair(std::string& key, std::vector<std::string>& values);
    virtual bool readDoubleVectorPair(std::string& key, std::vector<double>& values);
    virtual bool readDoublePair(std::string& key, double& value);
    virtual bool readStringPair(std::string& key, std::string& text);
    virtual bool readJoinedNameStartTag2(std::string& first, std::string& second);
    virtual bool readJoinedNameEndTag2(std::string& first, std::string& second);
    /// The joined name is split at its first '_'.
    virtual bool readJoinedNameStartTag(std::string& first, std::string& second);
    virtual bool readJoinedNameEndTag(std::string& first, std::string& second);
    virtual bool readReference(std::string& type, std::string& identifier);

    /// Replaces '"', '&', '<' and '>' by their entities.
    static std::string escapeText(std::string_view text);

    const std::string& getIndentation() const { return indentation_; }
    /// The stream the readers read; not owned.
    void setInput(std::istream* input) { input_ = input; }

private:
    void indentMore() { indentation_ += '\t'; }
    void indentLess() {
        if (!indentation_.empty()) indentation_.erase(0, 1);
    }
    void attribute(const std::string& name, std::string_view value);
    void valueElement(const char* type, std::string_view value, const char* end);
    void pair(std::string_view key, std::string_view value);

    std::ostream* output_;
    std::string indentation_;
    std::istream* input_ = nullptr;
};

} // namespace Quarnefold
