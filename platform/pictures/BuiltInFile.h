#pragma once
// A file built into the program (a window description, a picture, the icon), read in
// place where it is stored uncompressed.
#include <QByteArray>
#include <QString>

// While it lives, the file's bytes; when it goes, the pages of the program that reading
// them brought into memory leave it again: what was read from them (a decoded picture, a
// parsed description) is what the program keeps. The pages stay in the system's cache,
// and a later reading brings them back.
class BuiltInFile {
public:
    explicit BuiltInFile(const QString& path);
    ~BuiltInFile();
    BuiltInFile(const BuiltInFile&) = delete;
    BuiltInFile& operator=(const BuiltInFile&) = delete;

    bool Exists() const { return exists_; }
    const QByteArray& Bytes() const { return bytes_; }
    // Gives back now the pages wholly inside bytes [from, to), read and no longer needed
    // while the rest is still being read. A later reading of them brings them back.
    void Forget(qsizetype from, qsizetype to) const;

private:
    QByteArray bytes_;
    bool exists_ = false;
    // The read-only segment of the program that holds the bytes read in place, whose
    // pages can be dropped; empty when the bytes are a copy.
    quintptr segmentFirst_ = 0;
    quintptr segmentEnd_ = 0;
};
