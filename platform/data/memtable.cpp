/*
 * Keeps a dataset's rows in a cell store and moves them to and from a JSON file whose only top
 * member is "FDBS", holding a "Version" and a "table" with field descriptions and rows keyed by
 * field name. TypeText and TypeFromText map field types to the names used in the file, and
 * CellToJson and JsonToCell convert one cell each way. LoadFromFile checks the whole file before
 * touching the table. It then parks the parsed description and rows in fieldDefs_ and
 * pendingRows_, sets loading_ and reopens, so InternalOpen takes them into the store. SaveToFile
 * writes the open table's rows, or only the declared fields when the table is closed.
 */
#include "platform/data/memtable.h"

#include "platform/rtl/filewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

namespace {
// LoadFromFile refuses any file whose Version is not exactly this number, and SaveToFile writes
// it.
constexpr int kFormatVersion = 15;

// Only the types listed have their own name. ftMemo is written as WideMemo and so loads back as
// ftWideMemo, and any other unlisted type is written as WideString and loads back as ftWideString.
QString TypeText(TFieldType t)
{
    switch (t) {
    case ftBoolean: return QStringLiteral("Boolean");
    case ftSmallint: return QStringLiteral("Int16");
    case ftInteger: return QStringLiteral("Int32");
    case ftLargeint: return QStringLiteral("Int64");
    case ftFloat: return QStringLiteral("Double");
    case ftDate: return QStringLiteral("Date");
    case ftTime: return QStringLiteral("Time");
    case ftDateTime: return QStringLiteral("DateTime");
    case ftWideMemo:
    case ftMemo: return QStringLiteral("WideMemo");
    default: return QStringLiteral("WideString");
    }
}

// The lookup is exact and case-sensitive. With no match *t is left untouched and false is
// returned, which LoadFromFile reports as a bad field description.
bool TypeFromText(const QString& s, TFieldType* t)
{
    static const std::pair<const char*, TFieldType> map[] = {
        {"Boolean", ftBoolean}, {"Int16", ftSmallint}, {"Int32", ftInteger},   {"Int64", ftLargeint},
        {"Double", ftFloat},    {"Date", ftDate},      {"Time", ftTime},       {"DateTime", ftDateTime},
        {"WideMemo", ftWideMemo}, {"WideString", ftWideString}};
    for (const auto& [name, type] : map)
        if (s == QLatin1String(name)) {
            *t = type;
            return true;
        }
    return false;
}

// A null cell becomes JSON null whatever the type. The three integer types are written as JSON
// numbers through qint64, and every type without a case is written as the cell's UTF-8 text.
QJsonValue CellToJson(const TCellRef& c, TFieldType t)
{
    if (c.isNull)
        return QJsonValue(QJsonValue::Null);
    switch (t) {
    case ftBoolean: return pgtext::ToBool(c);
    case ftSmallint:
    case ftInteger:
    case ftLargeint: return QJsonValue(qint64(pgtext::ToInt64(c)));
    case ftFloat: return pgtext::ToDouble(c);
    default: return pgtext::Utf8Text(c.data, c.len);
    }
}

// A null or missing member gives a null cell, so a row lacking a field loads with null there. A
// value of the wrong JSON kind for the type returns false, and the caller then rejects the whole
// file.
bool JsonToCell(const QJsonValue& v, TFieldType t, TCell* out)
{
    if (v.isNull() || v.isUndefined()) {
        *out = TCell{};
        return true;
    }
    switch (t) {
    case ftBoolean:
        if (!v.isBool())
            return false;
        *out = TCell{pgtext::FromBool(v.toBool()), false};
        return true;
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
        if (!v.isDouble())
            return false;
        *out = TCell{pgtext::FromInt64(v.toInteger()), false};
        return true;
    case ftFloat:
        if (!v.isDouble())
            return false;
        *out = TCell{pgtext::FromDouble(v.toDouble()), false};
        return true;
    default:
        if (!v.isString())
            return false;
        *out = TCell{v.toString().toUtf8(), false};
        return true;
    }
}
}  // namespace

TFDMemTable::TFDMemTable(TComponent* owner) : TDataSet(owner)
{
    CheckRequired = false;
    EmptyStringsAsNull = false;
}

void TFDMemTable::InternalOpen()
{
    // The rows live only here: a refresh keeps them.
    if (Active())
        return;
    // When not loading, fieldDefs_ is rebuilt from the declared non-calculated fields, so a plain
    // open ignores any description left by an earlier load.
    if (!loading_) {
        // Opening an unloaded table gives the declared fields and no rows.
        TFieldDefs defs;
        for (TField* f : Fields()) {
            if (f->Calculated())
                continue;
            TFieldDef d;
            d.Name = f->FieldName;
            d.DataType = f->DataType();
            d.Size = f->Size;
            defs.Add(d);
        }
        fieldDefs_ = defs;
    }
    BindFields();
    // The store is sized to the column count before any row is added. Each AddRow returns a
    // handle, and rows_ keeps these handles in file order.
    store_.Reset(nullptr, fieldDefs_.Count());
    rows_.clear();
    for (auto& r : pendingRows_)
        rows_.push_back(store_.AddRow(std::move(r)));
    pendingRows_.clear();
}

void TFDMemTable::SaveToFile(const QString& path, TFDStorageFormat format)
{
    if (format != sfJSON && format != sfAuto)
        DatabaseError(QStringLiteral("Only the JSON storage format is supported"));
    // Ends a pending edit so the rows written are the committed ones.
    if (Active())
        CheckBrowseMode();

    QJsonArray fields;
    std::vector<TFieldType> types;
    // A closed table has no store to read, so types stays empty and no rows are written; the file
    // then describes only the declared fields.
    if (Active()) {
        for (int i = 0; i < fieldDefs_.Count(); ++i) {
            fields.append(QJsonObject{{QStringLiteral("name"), fieldDefs_[i].Name},
                                      {QStringLiteral("type"), TypeText(fieldDefs_[i].DataType)},
                                      {QStringLiteral("size"), fieldDefs_[i].Size}});
            types.push_back(fieldDefs_[i].DataType);
        }
    } else {
        for (TField* f : Fields())
            if (!f->Calculated())
                fields.append(QJsonObject{{QStringLiteral("name"), f->FieldName},
                                          {QStringLiteral("type"), TypeText(f->DataType())},
                                          {QStringLiteral("size"), f->Size}});
    }
    QJsonArray rows;
    if (Active()) {
        for (uint32_t h : rows_) {
            QJsonObject row;
            for (int c = 0; c < fieldDefs_.Count(); ++c)
                row.insert(fieldDefs_[c].Name, CellToJson(store_.Cell(h, c), types[size_t(c)]));
            rows.append(row);
        }
    }
    // "Version" sorts before the lower-case members, so it comes first.
    QJsonObject table{{QStringLiteral("name"), Name()}, {QStringLiteral("fields"), fields}, {QStringLiteral("rows"), rows}};
    QJsonObject fdbs{{QStringLiteral("Version"), kFormatVersion}, {QStringLiteral("table"), table}};
    // A UTF-8 byte-order mark leads the file, and LoadFromFile strips it again.
    const QByteArray body = QByteArrayLiteral("\xEF\xBB\xBF") + QJsonDocument(QJsonObject{{QStringLiteral("FDBS"), fdbs}}).toJson(QJsonDocument::Indented);

    // ReplaceFile returns an empty string on success and otherwise the reason for the failure.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A cut file never replaces the old one, and a link at the path is
    // replaced, never written through.
    const QString failed = ReplaceFile(path, body);
    if (!failed.isEmpty())
        DatabaseError(QStringLiteral("Cannot write file '%1': %2").arg(path, failed));
}

void TFDMemTable::LoadFromFile(const QString& path, TFDStorageFormat format, qint64 maxSize)
{
    if (format != sfJSON && format != sfAuto)
        DatabaseError(QStringLiteral("Only the JSON storage format is supported"));
    auto bad = [&](const QString& why) -> QString { return QStringLiteral("File '%1' is not a valid table file: %2").arg(path, why); };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        DatabaseError(QStringLiteral("Cannot read file '%1': %2").arg(path, f.errorString()));
    // A file larger than the limit is refused before any of it is read (and
    // no more than the limit is read when it grows meanwhile).
    if (maxSize > 0 && f.size() > maxSize)
        DatabaseError(bad(QStringLiteral("it is larger than %1 bytes").arg(maxSize)));
    // One byte past the limit is requested so growth can be seen. With maxSize 1000, a 1000-byte
    // file yields 1000 bytes and passes; if it grew to 1500 meanwhile, 1001 bytes come back and
    // the load fails.
    QByteArray data = maxSize > 0 ? f.read(maxSize + 1) : f.readAll();
    if (maxSize > 0 && data.size() > maxSize)
        DatabaseError(bad(QStringLiteral("it is larger than %1 bytes").arg(maxSize)));
    // Only a mark at the very start is a byte-order mark. Every later occurrence is handled by the
    // replace below.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Qt's parser takes U+FEFF at the start of a string for a byte-order mark
    // and drops it; in a value it is a character, so it is read as an escape.
    // (Outside a string the file would not be JSON anyway.)
    data.replace("\xEF\xBB\xBF", "\\ufeff");
    QJsonParseError perr{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &perr);
    if (perr.error != QJsonParseError::NoError)
        DatabaseError(bad(QStringLiteral("%1 at offset %2").arg(perr.errorString()).arg(perr.offset)));
    // The document must be an object with exactly one member, FDBS, which is itself an object.
    if (!doc.isObject() || doc.object().size() != 1 || !doc.object().value(QStringLiteral("FDBS")).isObject())
        DatabaseError(bad(QStringLiteral("no FDBS object")));
    const QJsonObject fdbs = doc.object().value(QStringLiteral("FDBS")).toObject();
    if (!fdbs.value(QStringLiteral("Version")).isDouble() || fdbs.value(QStringLiteral("Version")).toInt() != kFormatVersion)
        DatabaseError(bad(QStringLiteral("unsupported version")));
    // A missing table reads as an empty object and then fails the fields and rows check.
    const QJsonObject table = fdbs.value(QStringLiteral("table")).toObject();
    if (!table.value(QStringLiteral("fields")).isArray() || !table.value(QStringLiteral("rows")).isArray())
        DatabaseError(bad(QStringLiteral("no table description")));

    TFieldDefs defs;
    // An entry that is not an object reads as empty, so its empty name rejects it. A missing size
    // reads as 0.
    for (const QJsonValue& v : table.value(QStringLiteral("fields")).toArray()) {
        const QJsonObject o = v.toObject();
        TFieldDef d;
        d.Name = o.value(QStringLiteral("name")).toString();
        if (d.Name.isEmpty() || !TypeFromText(o.value(QStringLiteral("type")).toString(), &d.DataType))
            DatabaseError(bad(QStringLiteral("bad field description")));
        d.Size = o.value(QStringLiteral("size")).toInt();
        // Rows are keyed by name, so a second field with the same name would read the same member.
        if (defs.IndexOf(d.Name) >= 0)
            DatabaseError(bad(QStringLiteral("field '%1' described twice").arg(d.Name)));
        defs.Add(d);
    }
    std::vector<std::vector<TCell>> rows;
    // Each row gets exactly defs.Count() cells in description order. Members that name no
    // described field are ignored.
    for (const QJsonValue& v : table.value(QStringLiteral("rows")).toArray()) {
        if (!v.isObject())
            DatabaseError(bad(QStringLiteral("bad row")));
        const QJsonObject o = v.toObject();
        std::vector<TCell> row(size_t(defs.Count()));
        for (int c = 0; c < defs.Count(); ++c)
            if (!JsonToCell(o.value(defs[c].Name), defs[c].DataType, &row[size_t(c)]))
                DatabaseError(bad(QStringLiteral("bad value for field '%1'").arg(defs[c].Name)));
        rows.push_back(std::move(row));
    }

    // The declared fields must find their columns in the file.
    if (!DefaultFields()) {
        for (TField* f : Fields()) {
            if (f->Calculated())
                continue;
            const int c = defs.IndexOf(f->FieldName);
            if (c < 0)
                DatabaseError(bad(QStringLiteral("field '%1' is missing").arg(f->FieldName)));
            if (defs[c].DataType != f->DataType() && !(IsTextType(defs[c].DataType) && IsTextType(f->DataType())))
                DatabaseError(bad(QStringLiteral("field '%1' has another type").arg(f->FieldName)));
        }
    }

    // Everything read: now replace the table's description and rows.
    Close();
    fieldDefs_ = defs;
    pendingRows_ = std::move(rows);
    // Set before Open so that InternalOpen keeps the file's description instead of rebuilding it
    // from the declared fields, and takes the pending rows.
    loading_ = true;
    // The guard also runs when Open raises, so a failed open leaves no loading_ flag or stale rows
    // for a later open.
    const auto reset = qScopeGuard([this] {
        loading_ = false;
        pendingRows_.clear();
    });
    Open();
}
