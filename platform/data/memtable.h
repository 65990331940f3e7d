// An in-memory dataset with declared fields, saved to and loaded from JSON.
#pragma once

#include "platform/data/dataset.h"

enum TFDStorageFormat { sfAuto, sfXML, sfBinary, sfJSON };

class TFDMemTable : public TDataSet {
public:
    explicit TFDMemTable(TComponent* owner = nullptr);
    QString ClassName() const override { return QStringLiteral("TFDMemTable"); }

    // Ends a pending edit first, then writes the whole table. The file is
    // replaced atomically, a symbolic link at the path included (its target
    // is left alone); its folder is created when missing.
    void SaveToFile(const QString& path, TFDStorageFormat format = sfJSON);
    // Replaces description and rows with the file's and leaves the table
    // open. A file that is not valid, or larger than maxSize bytes (when
    // given), raises and the table stays as it was.
    void LoadFromFile(const QString& path, TFDStorageFormat format = sfJSON, qint64 maxSize = 0);

    // Options as declared; the table keeps empty strings and commits at once.
    struct {
        bool AutoCommitUpdates = true;
    } UpdateOptions;
    struct {
        bool SilentMode = true;
    } ResourceOptions;

protected:
    void InternalOpen() override;
    bool RefreshRereads() const override { return false; }  // the rows live only here

private:
    // Description and rows of a file being loaded, taken by the next open.
    bool loading_ = false;
    std::vector<std::vector<TCell>> pendingRows_;
};
