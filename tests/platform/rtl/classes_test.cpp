#include "platform/rtl/classes.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

class Recorder : public TComponent {
public:
    Recorder(TComponent* owner, const char* name, QStringList* log) : TComponent(owner), log_(log)
    {
        SetName(QString::fromLatin1(name));
    }
    ~Recorder() override { *log_ << Name(); }

private:
    QStringList* log_;
};

// The owner's own destructor body runs first, then its components go, the
// last created first, each with its own components.
TEST(TComponent, OwnerDeletesOwnedInReverseOrderOfCreation)
{
    QStringList log;
    auto* form = new Recorder(nullptr, "wLogCron", &log);
    new Recorder(form, "dsLogCron", &log);
    auto* grid = new Recorder(form, "Grid1", &log);
    new Recorder(grid, "Column1", &log);
    new Recorder(form, "Button1", &log);
    EXPECT_EQ(form->ComponentCount(), 3);
    delete form;
    EXPECT_EQ(log, QStringList({"wLogCron", "Button1", "Grid1", "Column1", "dsLogCron"}));
}

TEST(TComponent, DeletingAnOwnedComponentTakesItOffItsOwner)
{
    QStringList log;
    Recorder form(nullptr, "mLogin", &log);
    auto* edit = new Recorder(&form, "Edit1", &log);
    new Recorder(&form, "Edit2", &log);
    delete edit;
    ASSERT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Components()[0]->Name(), QStringLiteral("Edit2"));
    EXPECT_EQ(form.FindComponent(QStringLiteral("Edit1")), nullptr);
    // Names are found regardless of letter case, as the declarations spell them.
    EXPECT_EQ(form.FindComponent(QStringLiteral("edit2")), form.Components()[0]);
}

// A declaration reads its components by name and class; a name it does not
// find, or a component of another class, stops the reading with the names.
TEST(TComponent, ComponentReadsAnOwnedComponentOfTheExpectedClass)
{
    QStringList log;
    Recorder form(nullptr, "wLogCron", &log);
    auto* grid = new Recorder(&form, "Grid1", &log);
    auto* plain = new TComponent(&form);
    plain->SetName(QStringLiteral("Label1"));
    EXPECT_EQ(form.Component<Recorder>(QStringLiteral("grid1")), grid);
    EXPECT_EQ(form.Component<TComponent>(QStringLiteral("Grid1")), grid);

    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"Grid2", "Component wLogCron.Grid2 not found"},
        {"Label1", "Component wLogCron.Label1 is a TComponent, not a Recorder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            form.Component<Recorder>(QString::fromLatin1(c.name));
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
    }
}

}  // namespace
