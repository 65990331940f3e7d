/*
 * Checks how the report service's generated types own TXSDateTime objects. A holder destroys each
 * object it still holds when the holder itself goes. A setter hands the replaced object back to
 * the caller instead of destroying it, and a getter returns a pointer that stays with the holder.
 * CountingDateTime writes its id into a shared QStringList when it is destroyed, so the log
 * records which objects died and in what order. With a probe it also records whether the property
 * still pointed at it at that moment.
 */
#include "reportservice/VuxWebReportService.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace VuxWebReportService;

namespace {

// A date-time value that notes its destruction in a shared log, together with
// whether the property that held it had already been cleared by then.
class CountingDateTime : public TXSDateTime {
public:
    CountingDateTime(QStringList& log, QString id, std::function<bool()> fieldCleared = {})
        : log_(log), id_(std::move(id)), fieldCleared_(std::move(fieldCleared))
    {
    }
    // Logs the id first. If a probe was given and reports the property still set, it adds "<id>
    // still held", so a holder that destroys before clearing shows up as an extra log entry.
    ~CountingDateTime() override
    {
        log_ << id_;
        if (fieldCleared_ && !fieldCleared_())
            log_ << id_ + " still held";
    }

private:
    QStringList& log_;
    QString id_;
    std::function<bool()> fieldCleared_;
};

// Builds a counting object with no probe, for tests that check only when objects die and not how
// the property is cleared.
std::unique_ptr<TXSDateTime> Counting(QStringList& log, const QString& id)
{
    return std::make_unique<CountingDateTime>(log, id);
}

class DateTimeOwnershipTest : public ::testing::Test {
protected:
    QStringList log;
};

// Written in reverse order, released in declaration order, each property
// cleared before its object goes.
TEST_F(DateTimeOwnershipTest, OwningTypesReleaseEveryHeldObjectInPropertyOrder)
{
    // Each class is taken through its registered class info, so the properties to fill come from
    // the type's own property list and not from a hand-written one.
    for (TRemotableClass cls : {&parametersClass::ClassInfo(), &parametersClassListaDocCuData::ClassInfo(),
                                &paramDataList::ClassInfo()}) {
        SCOPED_TRACE(cls->ClassName().toStdString());
        log.clear();
        std::unique_ptr<TObject> holder = cls->NewInstance();
        QStringList expected;
        const std::vector<TPropInfo>& props = cls->Properties();
        // Walks the properties backwards and prepends each name. The writes happen in reverse, but
        // `expected` ends up in declaration order, for example a, b, c written as c, b, a and
        // expected as a, b, c.
        for (auto p = props.rbegin(); p != props.rend(); ++p) {
            if (p->TypeName != "TXSDateTime")
                continue;
            expected.prepend(p->Name);
            TObject* raw = holder.get();
            const TPropInfo* prop = &*p;
            // Captures the raw holder and the property info rather than `holder`, because the
            // probe runs during `holder.reset()`, when the unique_ptr no longer points at the
            // object.
            auto cleared = [raw, prop] { return std::get<TXSDateTime*>(prop->Read(*raw)) == nullptr; };
            p->Write(*holder, std::make_unique<CountingDateTime>(log, p->Name, cleared));
        }
        ASSERT_FALSE(expected.isEmpty());
        // Nothing may die while the properties are filled, since each property starts empty and
        // nothing is replaced.
        EXPECT_TRUE(log.isEmpty());
        holder.reset();
        EXPECT_EQ(log, expected);
    }
}

TEST_F(DateTimeOwnershipTest, ReplacedObjectIsHandedBackNotDestroyed)
{
    auto holder = std::make_unique<parametersClass>();
    // The first set returns nullptr because the property held nothing yet.
    EXPECT_EQ(holder->SetdataDoc(PropertyOptions, Counting(log, "first")), nullptr);
    // The second set returns the object from the first set to the caller, so `first` owns it and
    // the log stays empty.
    std::unique_ptr<TXSDateTime> first = holder->SetdataDoc(PropertyOptions, Counting(log, "second"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(log.isEmpty());

    first.reset();
    // Only the returned object dies here; "second" is still held by the holder.
    EXPECT_EQ(log, QStringList{"first"});
    holder.reset();
    EXPECT_EQ(log, (QStringList{"first", "second"}));
}

TEST_F(DateTimeOwnershipTest, ReadObjectStaysWithTheHolder)
{
    auto holder = std::make_unique<parametersClassListaDocCuData>();
    holder->SetdataList(PropertyOptions, Counting(log, "list"));
    // The getter returns the held pointer without handing over ownership, so reading twice yields
    // the same pointer and destroys nothing.
    TXSDateTime* read = holder->dataList();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(holder->dataList(), read);
    EXPECT_TRUE(log.isEmpty());
    holder.reset();
    EXPECT_EQ(log, QStringList{"list"});
}

TEST_F(DateTimeOwnershipTest, PartlyFilledParamDataListReleasesExactlyWhatItHolds)
{
    std::unique_ptr<TXSDateTime> handedBack;
    {
        paramDataList p;
        p.SetdataSfFin(PropertyOptions, Counting(log, "dataSfFin"));
        p.SetdataIncepBal(PropertyOptions, Counting(log, "dataIncepBal old"));
        handedBack = p.SetdataIncepBal(PropertyOptions, Counting(log, "dataIncepBal"));
        // Setting nullptr on an empty property has no object to hand back.
        p.SetdataSf(PropertyOptions, nullptr);
        p.SetdataIncep(PropertyOptions, Counting(log, "dataIncep"));
        // The returned unique_ptr is a temporary, so the old object dies at the end of this
        // statement. That is why the log holds only "dataIncep" at the next check.
        EXPECT_EQ(p.SetdataIncep(PropertyOptions, nullptr)->AsDateTime(), QDateTime());  // handed back, dropped here

        EXPECT_EQ(log, QStringList{"dataIncep"});
        // Setting nullptr still counts as specified for both properties, while dataSfBal, never
        // set, does not.
        EXPECT_TRUE(p.dataSf_Specified(PropertyOptions));
        EXPECT_TRUE(p.dataIncep_Specified(PropertyOptions));
        EXPECT_FALSE(p.dataSfBal_Specified(PropertyOptions));
        log.clear();
    }
    // When `p` goes, only the two non-null properties log, in property order; the old dataIncepBal
    // object was handed back and is not among them.
    EXPECT_EQ(log, (QStringList{"dataIncepBal", "dataSfFin"}));
    handedBack.reset();
    // The replaced object dies only when its new owner is reset, after the holder.
    EXPECT_EQ(log, (QStringList{"dataIncepBal", "dataSfFin", "dataIncepBal old"}));
}

}  // namespace
