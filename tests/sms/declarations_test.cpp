// The log screen's and the filter dialog's declarations, component by
// component, as the program creates them (before any search or activation).
#include "declared_settings.h"
#include "logfilter_fixture.h"

namespace logfilter {
namespace {

using declared::Declared;
using DeclarationTest = LogFilterTest;

// Checks every component of the log screen against its declared settings, then checks that the
// grid's binding source points at the data module's data set itself. The "dataSet" row compares
// only a name, so an object with the same name would still pass it.
TEST_F(DeclarationTest, LogScreen)
{
    // The row order is checked. ExpectDeclaration compares the screen's own non-field components,
    // in their order, with the rows after the first one. The first row names the form itself, so
    // its keys are read from the form. In "columns", each entry is "member:width". Nothing follows
    // the width, so none of these columns is read-only or has a header.
    const std::vector<Declared> rows = {
        {"wLogCron", {"caption=wLogCron", "client=917x497", "onCreate=set"}},
        {"Layout1", {"class=TLayout", "parent=wLogCron", "align=Top", "height=73"}},
        {"Label1",
         {"class=TLabel", "parent=Layout1", "text=LogCron", "fontSize=15", "bold=true", "colour=tomato", "at=8,8"}},
        {"DateEdit1", {"class=TDateEdit", "parent=Layout1", "at=8,32", "size=100x25"}},
        {"Button1",
         {"class=TButton", "parent=Layout1", "text=Cauta", "onClick=set", "at=120,32", "width=90",
          "pressedColour=tomato"}},
        {"ButtonFilter",
         {"class=TButton", "parent=Layout1", "text=Filter", "onClick=set", "at=232,32", "width=80",
          "pressedColour=tomato"}},
        {"LabelFilterF",
         {"class=TLabel", "parent=Layout1", "text=No filtering...", "fontSize=10", "colour=tomato", "at=232,58",
          "size=297x12"}},
        {"Layout2", {"class=TLayout", "parent=wLogCron", "align=Client"}},
        {"Grid1",
         {"class=TGrid", "parent=Layout2", "align=Client",
          "options=AlternatingRowBackground,Editing,ColumnResize,ColumnMove,ColLines,RowLines,RowSelect,Header,"
          "HeaderClick,AutoDisplacement"}},
        {"BindSourceDB1", {"class=TBindSourceDB", "dataSet=dsLogCron"}},
        {"BindingsList1", {"class=TBindingsList"}},
        {"LinkGridToDataSourceBindSourceDB1",
         {"class=TLinkGridToDataSource", "dataSource=BindSourceDB1", "grid=Grid1",
          "columns=data_log:150 aplic:150 tip_mesaj:150 mesaj:400"}},
    };
    // A mismatch prints the whole row of that component at once, and any component that is not
    // listed makes the final order check fail.
    declared::ExpectDeclaration(wLogCron, rows);
    // This is a pointer comparison. It proves that the binding source holds the very data set that
    // dmVux_cl owns.
    EXPECT_EQ(wLogCron->BindSourceDB1->DataSet(), dmVux_cl->dsLogCron);
}

// The same check for the filter dialog as created. The group box is still disabled, the combo list
// is empty ("items=0") and the edit's text is empty ("text=" reads back as key "text" with no
// value).
TEST_F(DeclarationTest, FilterDialog)
{
    // In "fields", a size follows only when the field's Size is non-zero, which is why index_camp
    // shows no size. "date=2021-09-30" is the picker's date written in the ISO form yyyy-MM-dd.
    const std::vector<Declared> rows = {
        {"mFilterDs", {"caption=Form1", "client=492x56", "onActivate=set", "onDeactivate=set"}},
        {"GroupBox1", {"class=TGroupBox", "parent=mFilterDs", "text=Filter by", "enabled=false", "size=489x56"}},
        {"ComboBoxFilter",
         {"class=TComboBox", "parent=GroupBox1", "at=8,16", "size=137x25", "items=0", "onChange=set", "visible=true"}},
        {"EditFilter",
         {"class=TEdit", "parent=GroupBox1", "at=151,16", "size=176x25", "text=", "prompt=Filter...",
          "onChangeTracking=set", "visible=true"}},
        {"ButtonTrue",
         {"class=TButton", "parent=GroupBox1", "text=True", "at=162,16", "size=70x25", "onClick=set",
          "visible=true"}},
        {"ButtonFalse",
         {"class=TButton", "parent=GroupBox1", "text=False", "at=244,16", "size=70x25", "onClick=set",
          "visible=true"}},
        {"ButtonIsNull",
         {"class=TButton", "parent=GroupBox1", "text=Is Null", "at=333,13", "size=70x17", "onClick=set",
          "visible=true"}},
        {"ButtonFilterClear",
         {"class=TButton", "parent=GroupBox1", "text=Clear Filter", "at=411,16", "size=70x25", "onClick=set",
          "visible=true"}},
        {"ButtonIsNotNull",
         {"class=TButton", "parent=GroupBox1", "text=Is Not Null", "at=333,32", "size=70x17", "onClick=set",
          "visible=true"}},
        {"DateEditFilter",
         {"class=TDateEdit", "parent=GroupBox1", "at=152,16", "size=100x25", "date=2021-09-30",
          "onClosePicker=set", "visible=true"}},
        {"LabelFilter1",
         {"class=TLabel", "parent=GroupBox1", "text=No filtering...", "at=8,42", "size=297x12", "fontSize=10",
          "colour=tomato", "visible=true"}},
        {"FDMemTable1",
         {"class=TFDMemTable", "silent=true", "checkRequired=false", "autoCommit=true", "emptyStringsAsNull=false",
          "fields=lant:TWideStringField:1000 edit_filter:TWideStringField:1000 index_camp:TIntegerField "
          "filtru:TWideStringField:1000"}},
    };
    declared::ExpectDeclaration(mFilterDs, rows);
    // Before any activation the state table is not open.
    EXPECT_FALSE(mFilterDs->FDMemTable1->Active());
    // Each field member of the form must be the same object that the table finds under that name.
    // A member bound to another table or field would fail here.
    EXPECT_EQ(mFilterDs->FDMemTable1lant, mFilterDs->FDMemTable1->FieldByName("lant"));
    EXPECT_EQ(mFilterDs->FDMemTable1edit_filter, mFilterDs->FDMemTable1->FieldByName("edit_filter"));
    EXPECT_EQ(mFilterDs->FDMemTable1index_camp, mFilterDs->FDMemTable1->FieldByName("index_camp"));
    EXPECT_EQ(mFilterDs->FDMemTable1filtru, mFilterDs->FDMemTable1->FieldByName("filtru"));
}

}  // namespace
}  // namespace logfilter
