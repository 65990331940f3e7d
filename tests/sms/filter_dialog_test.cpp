// The filter dialog over the log screen: activation, the per-caller state,
// the column kinds and the filter texts it writes into the dataset.
#include "logfilter_fixture.h"

namespace logfilter {
namespace {

using FilterDialogTest = LogFilterTest;

TEST_F(FilterDialogTest, TheFirstActivationBuildsTheListAndCreatesTheCallersRow)
{
    OpenDialogOnLog(-7);
    EXPECT_EQ(mFilterDs->Caption(), "Filtru - LogCron");
    EXPECT_TRUE(mFilterDs->GroupBox1->Enabled());
    EXPECT_EQ(ComboItems(), QStringList({"data_log", "aplic", "tip_mesaj", "mesaj"}));
    EXPECT_EQ(mFilterDs->ComboBoxFilter->ItemIndex(), 0);
    EXPECT_EQ(ShownInputs(), QStringList{"date"});
    // The picker shows the day of the current row.
    EXPECT_EQ(mFilterDs->DateEditFilter->Date(), std::floor(dmVux_cl->dsLogCrondata_log->AsDateTime()));
    EXPECT_EQ(StateRows(), QStringList{"ButtonFilterLayout1wLogCron||0|"});
    EXPECT_EQ(wLogCron->LabelFilterF->Text(), "No filtering...");
    EXPECT_EQ(Log()->FilterOptions(), TFilterOptions(foCaseInsensitive));
    EXPECT_FALSE(Log()->Filtered());
    EXPECT_TRUE(shown.isEmpty()) << shown.join("; ").toStdString();
}

TEST_F(FilterDialogTest, ActivatingAgainForTheSameCallerChangesNothing)
{
    OpenDialogOnLog(-7);
    ChooseColumn("aplic");
    Type("ab");
    ActivateLog();  // the dialog loses the activation: its state is saved
    EXPECT_EQ(StateRows(), QStringList{"ButtonFilterLayout1wLogCron|ab|1|aplic like 'ab%'"});
    PressFilter();  // the caller shows it again
    ActivateLog();
    ActivateDialog();
    EXPECT_EQ(mFilterDs->ComboBoxFilter->ItemIndex(), 1);
    EXPECT_EQ(mFilterDs->EditFilter->Text(), "ab");
    EXPECT_EQ(ShownInputs(), QStringList{"edit"});
    EXPECT_EQ(Log()->Filter(), "aplic like 'ab%'");
    EXPECT_EQ(GridAplic(), QStringList{"abonamente"});
    EXPECT_EQ(mFilterDs->FDMemTable1->RecordCount(), 1);
}

// Neither the column list nor the caller's saved state is read again while
// the same caller keeps the dialog.
TEST_F(FilterDialogTest, AnotherActivationForTheSameCallerRebuildsAndRestoresNothing)
{
    OpenDialogOnLog(-7);
    ChooseColumn("aplic");
    Type("ab");
    ActivateLog();
    // What a rebuild or a restore would bring back differs from what the
    // dialog shows now.
    mFilterDs->ComboBoxFilter->Items.Append("extra");
    TFDMemTable* t = mFilterDs->FDMemTable1;
    ASSERT_TRUE(t->Locate("lant", "ButtonFilterLayout1wLogCron"));
    t->Edit();
    mFilterDs->FDMemTable1index_camp->SetAsInteger(2);
    mFilterDs->FDMemTable1edit_filter->SetAsWideString("zz");
    t->Post();

    ActivateDialog();
    EXPECT_EQ(ComboItems(), QStringList({"data_log", "aplic", "tip_mesaj", "mesaj", "extra"}));
    EXPECT_EQ(mFilterDs->ComboBoxFilter->ItemIndex(), 1);
    EXPECT_EQ(mFilterDs->EditFilter->Text(), "ab");
    EXPECT_EQ(Log()->Filter(), "aplic like 'ab%'");
    EXPECT_EQ(mFilterDs->LabelFilter1->Text(), "aplic like 'ab%'");
}

// For a new caller the first column is chosen with the text box attached: a
// text column empties the box left from the previous caller, which removes the
// new caller's filter and says so in both labels.
TEST_F(FilterDialogTest, ANewCallerWithATextColumnEmptiesTheBoxLeftFromThePreviousOne)
{
    OpenDialogOnLog(-7);
    ChooseColumn("aplic");
    Type("ab");
    ASSERT_EQ(mFilterDs->LabelFilter1->Text(), "aplic like 'ab%'");
    CreateCaller();
    caller->Fill();
    caller->Table->SetFilter("activ = True");
    caller->Table->SetFiltered(true);
    caller->LabelF->SetText("activ = True");

    OpenDialogOnCaller();
    EXPECT_EQ(mFilterDs->EditFilter->Text(), "");
    EXPECT_EQ(caller->Table->Filter(), "");
    EXPECT_FALSE(caller->Table->Filtered());
    EXPECT_EQ(caller->LabelF->Text(), "No filtering...");
    EXPECT_EQ(mFilterDs->LabelFilter1->Text(), "No filtering...");
    EXPECT_EQ(StateRows().value(1), "ButtonFilterPanelwTestCaller||0|");
    EXPECT_EQ(Log()->Filter(), "aplic like 'ab%'") << "the previous caller keeps its filter";
}

// Every activation, also one that changes nothing else, leaves the caller's
// dataset with the one option foCaseInsensitive.
TEST_F(FilterDialogTest, EveryActivationLeavesOnlyTheCaseInsensitiveOption)
{
    ShowLog();
    Search(Day(-7));
    Log()->SetFilterOptions(foNoPartialCompare);
    PressFilter();
    EXPECT_EQ(Log()->FilterOptions(), TFilterOptions(foCaseInsensitive));
    ActivateLog();
    Log()->SetFilterOptions(foNoPartialCompare);
    ActivateDialog();
    EXPECT_EQ(Log()->FilterOptions(), TFilterOptions(foCaseInsensitive));
}

TEST_F(FilterDialogTest, EveryChangeOfTheTextFiltersAtOnce)
{
    OpenDialogOnLog(-7);
    ChooseColumn("aplic");
    struct Step {
        std::function<void()> act;
        QString filter;
        bool filtered;
        QString label;
        QStringList rows;
    };
    const QStringList all = {"O'Brien", "SMSgw", "abonamente", "arhiva", "backup", "facturi", "sms"};
    const Step steps[] = {
        {[&] { Type("a"); }, "aplic like 'a%'", true, "aplic like 'a%'", {"abonamente", "arhiva"}},
        {[&] { Type("b"); }, "aplic like 'ab%'", true, "aplic like 'ab%'", {"abonamente"}},
        {[&] { Backspace(); }, "aplic like 'a%'", true, "aplic like 'a%'", {"abonamente", "arhiva"}},
        {[&] { Backspace(); }, "", false, "No filtering...", all},
    };
    for (const Step& s : steps) {
        s.act();
        SCOPED_TRACE(mFilterDs->EditFilter->Text().toStdString());
        EXPECT_EQ(Log()->Filter(), s.filter);
        EXPECT_EQ(Log()->Filtered(), s.filtered);
        EXPECT_EQ(wLogCron->LabelFilterF->Text(), s.label);
        EXPECT_EQ(mFilterDs->LabelFilter1->Text(), s.label);
        EXPECT_EQ(GridAplic(), s.rows);
    }
}

TEST_F(FilterDialogTest, TypedTextIsQuotedAndMatchedIgnoringCase)
{
    struct Case {
        QString typed;
        QString filter;
        QStringList rows;
    };
    const Case cases[] = {
        {"O'B", "aplic like 'O''B%'", {"O'Brien"}},
        {"%up", "aplic like '%up%'", {"backup"}},  // a typed "%" is a wildcard too
        {"SMS", "aplic like 'SMS%'", {"SMSgw", "sms"}},
        {"o'b", "aplic like 'o''b%'", {"O'Brien"}},
        {"zz", "aplic like 'zz%'", {}},
    };
    OpenDialogOnLog(-7);
    ChooseColumn("aplic");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        mFilterDs->EditFilter->SetText(QString());
        Type(c.typed);
        EXPECT_EQ(Log()->Filter(), c.filter);
        EXPECT_EQ(GridAplic(), c.rows);
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.join("; ").toStdString();
}

TEST_F(FilterDialogTest, NullButtonsTestTheChosenColumn)
{
    OpenDialogOnLog(-7);
    ChooseColumn("mesaj");
    mFilterDs->ButtonIsNull->Click();
    EXPECT_EQ(Log()->Filter(), "mesaj = Null");
    EXPECT_TRUE(Log()->Filtered());
    EXPECT_EQ(GridAplic(), QStringList{"facturi"});
    EXPECT_EQ(wLogCron->LabelFilterF->Text(), "mesaj = Null");
    EXPECT_EQ(mFilterDs->LabelFilter1->Text(), "mesaj = Null");

    mFilterDs->ButtonIsNotNull->Click();
    EXPECT_EQ(Log()->Filter(), "not mesaj = Null");
    EXPECT_EQ(GridAplic(), QStringList({"O'Brien", "SMSgw", "abonamente", "arhiva", "backup", "sms"}));
    EXPECT_EQ(wLogCron->LabelFilterF->Text(), "not mesaj = Null");

    // On a date column too: the row at midnight has a date like the others.
    ChooseColumn("data_log");
    mFilterDs->ButtonIsNull->Click();
    EXPECT_EQ(Log()->Filter(), "data_log = Null");
    EXPECT_EQ(Log()->RecordCount(), 0);
}

TEST_F(FilterDialogTest, TheDateFilterTakesTheWholeDayUnderTheLocaleFormat)
{
    FormatSettings().ShortDateFormat = "dd.MM.yyyy";
    OpenDialogOnLog(-7);
    ASSERT_EQ(mFilterDs->ComboBoxFilter->Selected()->Text(), "data_log");
    mFilterDs->DateEditFilter->PickDate(Day(-1));
    ProcessEvents();
    const QString text = QDate::currentDate().addDays(-1).toString("dd.MM.yyyy");
    EXPECT_EQ(Log()->Filter(), "data_log = '" + text + "'");
    EXPECT_TRUE(Log()->Filtered());
    EXPECT_EQ(GridAplic(), QStringList({"SMSgw", "abonamente", "facturi"}));
    EXPECT_EQ(wLogCron->LabelFilterF->Text(), Log()->Filter());
    EXPECT_EQ(mFilterDs->LabelFilter1->Text(), Log()->Filter());

    // Closing the calendar without choosing filters by the day shown.
    mFilterDs->DateEditFilter->SetDate(Day(-7));
    mFilterDs->DateEditFilter->OpenPicker();
    ASSERT_TRUE(mFilterDs->DateEditFilter->IsPickerOpen());
    mFilterDs->DateEditFilter->ClosePicker();
    ProcessEvents();
    EXPECT_EQ(Log()->Filter(), "data_log = '" + QDate::currentDate().addDays(-7).toString("dd.MM.yyyy") + "'");
    EXPECT_EQ(GridAplic(), QStringList{"backup"});
    EXPECT_TRUE(shown.isEmpty()) << shown.join("; ").toStdString();
}

TEST_F(FilterDialogTest, ATextColumnEmptiesTheBoxAndDropsTheFilterOtherKindsKeepBoth)
{
    OpenDialogOnLog(-7);
    ChooseColumn("aplic");
    Type("ab");
    // A date column hides the box and keeps its text and the "like" filter.
    ChooseColumn("data_log");
    EXPECT_EQ(ShownInputs(), QStringList{"date"});
    EXPECT_EQ(mFilterDs->EditFilter->Text(), "ab");
    EXPECT_EQ(Log()->Filter(), "aplic like 'ab%'");
    EXPECT_EQ(GridAplic(), QStringList{"abonamente"});
    // A text column empties the box, which removes the filter.
    ChooseColumn("tip_mesaj");
    EXPECT_EQ(ShownInputs(), QStringList{"edit"});
    EXPECT_EQ(mFilterDs->EditFilter->Text(), "");
    EXPECT_EQ(Log()->Filter(), "");
    EXPECT_FALSE(Log()->Filtered());
    EXPECT_EQ(wLogCron->LabelFilterF->Text(), "No filtering...");
    EXPECT_EQ(mFilterDs->LabelFilter1->Text(), "No filtering...");
    // A fixed filter stays when a text column with an empty box is chosen.
    mFilterDs->ButtonIsNull->Click();
    ChooseColumn("aplic");
    EXPECT_EQ(Log()->Filter(), "tip_mesaj = Null");
}

TEST_F(FilterDialogTest, ClearFilterWithAnEmptyBoxRemovesTheFixedFilter)
{
    OpenDialogOnLog(-7);
    ChooseColumn("mesaj");
    mFilterDs->ButtonIsNotNull->Click();
    ASSERT_TRUE(Log()->Filtered());
    mFilterDs->ButtonFilterClear->Click();
    EXPECT_EQ(mFilterDs->EditFilter->Text(), "");
    EXPECT_FALSE(Log()->Filtered());
    EXPECT_EQ(Log()->Filter(), "");
    EXPECT_EQ(Log()->RecordCount(), 7);
    EXPECT_EQ(wLogCron->LabelFilterF->Text(), "No filtering...");
    EXPECT_EQ(mFilterDs->LabelFilter1->Text(), "No filtering...");

    // With text in the box: the box empties too.
    Type("Gate");
    ASSERT_EQ(GridAplic(), QStringList{"SMSgw"});
    mFilterDs->ButtonFilterClear->Click();
    EXPECT_EQ(mFilterDs->EditFilter->Text(), "");
    EXPECT_FALSE(Log()->Filtered());
    EXPECT_EQ(Log()->RecordCount(), 7);
}

TEST_F(FilterDialogTest, ASecondCallerGetsItsOwnStateAndTheFirstComesBackAsItWas)
{
    OpenDialogOnLog(-7);
    ChooseColumn("aplic");
    Type("ab");

    CreateCaller();
    caller->Fill();
    OpenDialogOnCaller();
    EXPECT_EQ(mFilterDs->Caption(), "Filtru - Test");
    EXPECT_EQ(ComboItems(), QStringList({"nume", "activ", "data_doc", "nota"}));
    // The first column is of the text kind: the box left from the log caller
    // is emptied, which clears this caller's (empty) filter.
    EXPECT_EQ(ShownInputs(), QStringList{"edit"});
    EXPECT_EQ(mFilterDs->EditFilter->Text(), "");
    EXPECT_EQ(caller->LabelF->Text(), "No filtering...");
    EXPECT_EQ(StateRows(), QStringList({"ButtonFilterLayout1wLogCron|ab|1|aplic like 'ab%'",
                                        "ButtonFilterPanelwTestCaller||0|"}));
    // The log keeps its filter.
    EXPECT_EQ(Log()->Filter(), "aplic like 'ab%'");
    EXPECT_EQ(GridAplic(), QStringList{"abonamente"});

    // The Boolean kind.
    ChooseColumn("activ");
    EXPECT_EQ(ShownInputs(), QStringList({"true", "false"}));
    mFilterDs->ButtonTrue->Click();
    EXPECT_EQ(caller->Table->Filter(), "activ = True");
    EXPECT_EQ(caller->Names(), QStringList({"Ana", "Cristi"}));
    EXPECT_EQ(caller->LabelF->Text(), "activ = True");
    mFilterDs->ButtonFalse->Click();
    EXPECT_EQ(caller->Table->Filter(), "activ = False");
    EXPECT_EQ(caller->Names(), QStringList{"Bogdan"});
    EXPECT_EQ(wLogCron->LabelFilterF->Text(), "aplic like 'ab%'") << "the log's label is not touched";

    // Back to the log: column and text come back, the filter is left alone,
    // the dialog's label shows the saved filter and the log's label is not
    // written.
    wLogCron->LabelFilterF->SetText("untouched");
    PressFilter();
    EXPECT_EQ(ComboItems(), QStringList({"data_log", "aplic", "tip_mesaj", "mesaj"}));
    EXPECT_EQ(mFilterDs->ComboBoxFilter->ItemIndex(), 1);
    EXPECT_EQ(mFilterDs->EditFilter->Text(), "ab");
    EXPECT_EQ(ShownInputs(), QStringList{"edit"});
    EXPECT_EQ(Log()->Filter(), "aplic like 'ab%'");
    EXPECT_EQ(GridAplic(), QStringList{"abonamente"});
    EXPECT_EQ(mFilterDs->LabelFilter1->Text(), "aplic like 'ab%'");
    EXPECT_EQ(wLogCron->LabelFilterF->Text(), "untouched");
    EXPECT_EQ(caller->Table->Filter(), "activ = False") << "the other caller keeps its filter";
    // The text box works again after the restore.
    Type("o");
    EXPECT_EQ(Log()->Filter(), "aplic like 'abo%'");

    // And the second caller once more: a Boolean column restores no text.
    OpenDialogOnCaller();
    EXPECT_EQ(mFilterDs->ComboBoxFilter->ItemIndex(), 1);
    EXPECT_EQ(ShownInputs(), QStringList({"true", "false"}));
    EXPECT_EQ(mFilterDs->EditFilter->Text(), "abo") << "the hidden box keeps the last text";
    EXPECT_EQ(mFilterDs->LabelFilter1->Text(), "activ = False");
    EXPECT_EQ(caller->Table->Filter(), "activ = False");
    EXPECT_EQ(Log()->Filter(), "aplic like 'abo%'");
    EXPECT_TRUE(shown.isEmpty()) << shown.join("; ").toStdString();
}

TEST_F(FilterDialogTest, ARestoredDateColumnPresetsThePickerFromTheCurrentRecord)
{
    CreateCaller();
    caller->Fill();
    OpenDialogOnCaller();
    ChooseColumn("data_doc");
    mFilterDs->DateEditFilter->PickDate(DateToDateTime(QDate(2024, 5, 3)));
    ProcessEvents();
    ASSERT_EQ(caller->Names(), QStringList{"Bogdan"});

    OpenDialogOnLog(-7);
    caller->Table->SetFiltered(false);  // back on Ana's row
    caller->Table->First();
    OpenDialogOnCaller();
    EXPECT_EQ(ShownInputs(), QStringList{"date"});
    EXPECT_EQ(mFilterDs->DateEditFilter->Date(), DateToDateTime(QDate(2024, 5, 2)));
}

TEST_F(FilterDialogTest, ACallerWithoutALabelSeesItsFilterInTheDialogsLabel)
{
    OpenDialogOnLog(-7);
    CreateCaller();
    caller->Fill();
    caller->nilLabel = true;
    OpenDialogOnCaller();
    EXPECT_EQ(mFilterDs->LabelFilter, mFilterDs->LabelFilter1);
    ChooseColumn("nume");
    Type("C");
    EXPECT_EQ(mFilterDs->LabelFilter1->Text(), "nume like 'C%'");
    EXPECT_EQ(caller->LabelF->Text(), "caller label");
    EXPECT_EQ(wLogCron->LabelFilterF->Text(), "No filtering...");
    EXPECT_EQ(caller->Names(), QStringList{"Cristi"});

    // A later caller that sets no label: the field still holds LabelFilter1.
    mFilterDs->b = wLogCron->ButtonFilter;
    mFilterDs->lk = wLogCron->LinkGridToDataSourceBindSourceDB1;
    ActivateLog();
    ActivateDialog();
    ChooseColumn("mesaj");
    mFilterDs->ButtonIsNull->Click();
    EXPECT_EQ(mFilterDs->LabelFilter1->Text(), "mesaj = Null");
    EXPECT_EQ(wLogCron->LabelFilterF->Text(), "No filtering...");
}

TEST_F(FilterDialogTest, OverAClosedDatasetTheGroupStaysDisabledUntilItOpens)
{
    OpenDialogOnLog(-7);
    CreateCaller();  // its table is closed
    OpenDialogOnCaller();
    EXPECT_TRUE(shown.isEmpty()) << shown.join("; ").toStdString();
    EXPECT_FALSE(mFilterDs->GroupBox1->Enabled());
    EXPECT_FALSE(mFilterDs->EditFilter->AbsoluteEnabled());
    EXPECT_EQ(ComboItems(), QStringList({"nume", "activ", "data_doc", "nota"}));
    EXPECT_EQ(StateRows().size(), 2);

    caller->Fill();
    ActivateLog();
    OpenDialogOnCaller();
    EXPECT_TRUE(mFilterDs->GroupBox1->Enabled());
    ChooseColumn("activ");
    mFilterDs->ButtonTrue->Click();
    EXPECT_EQ(caller->Names(), QStringList({"Ana", "Cristi"}));
}

// Met over a closed dataset, the dialog cannot tell the column's kind and
// keeps the inputs it showed before (all four at its very first activation);
// from the activation after the dataset opens, it shows the one input that
// fits the column, and the filter stays as it was.
struct ClosedFirstCase {
    const char* name;
    const char* logColumn;  // chosen on the log screen before; null: the dialog's first activation
    QStringList columns;    // the caller's; the first is chosen
    QStringList inputs;
    friend void PrintTo(const ClosedFirstCase& c, std::ostream* os) { *os << c.name; }
};

class FilterDialogClosedFirstTest : public LogFilterTest, public ::testing::WithParamInterface<ClosedFirstCase> {};

TEST_P(FilterDialogClosedFirstTest, TheInputsFollowTheColumnOnceTheDatasetOpens)
{
    const ClosedFirstCase& c = GetParam();
    if (c.logColumn) {
        OpenDialogOnLog(-7);
        ChooseColumn(c.logColumn);
    }
    CreateCaller(c.columns);  // its table is closed
    OpenDialogOnCaller();
    ASSERT_FALSE(mFilterDs->GroupBox1->Enabled());

    caller->Fill();
    caller->Table->SetFilter("activ = True");
    caller->Table->SetFiltered(true);
    ActivateLog();
    OpenDialogOnCaller();
    EXPECT_TRUE(mFilterDs->GroupBox1->Enabled());
    EXPECT_EQ(ShownInputs(), c.inputs);
    if (c.inputs == QStringList{"date"}) {
        EXPECT_EQ(mFilterDs->DateEditFilter->Date(), DateToDateTime(QDate(2024, 5, 2))) << "the current record's day";
    }
    EXPECT_EQ(caller->Table->Filter(), "activ = True");
    EXPECT_EQ(caller->Names(), QStringList({"Ana", "Cristi"}));
    // Only a date column offers the picker, so no date filter lands on
    // another kind of column.
    if (mFilterDs->DateEditFilter->Visible()) {
        mFilterDs->DateEditFilter->PickDate(DateToDateTime(QDate(2024, 5, 3)));
        ProcessEvents();
        EXPECT_EQ(caller->Table->Filter().section(' ', 0, 0), "data_doc") << caller->Table->Filter().toStdString();
    }
    EXPECT_TRUE(shown.isEmpty()) << shown.join("; ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    FirstColumn, FilterDialogClosedFirstTest,
    ::testing::Values(
        ClosedFirstCase{"TextAtTheFirstActivation", nullptr, {"nume", "activ", "data_doc", "nota"}, {"edit"}},
        ClosedFirstCase{"TextAfterADateColumn", "data_log", {"nume", "activ", "data_doc", "nota"}, {"edit"}},
        ClosedFirstCase{"BooleanAfterATextColumn", "aplic", {"activ", "nume", "data_doc", "nota"}, {"true", "false"}},
        ClosedFirstCase{"DateAfterATextColumn", "aplic", {"data_doc", "nume", "activ", "nota"}, {"date"}}),
    [](const ::testing::TestParamInfo<ClosedFirstCase>& info) { return std::string(info.param.name); });

// The same for a caller seen before whose dataset was closed when it came back.
TEST_F(FilterDialogTest, ARestoreOverAClosedDatasetShowsTheRightInputOnceItOpens)
{
    CreateCaller();
    caller->Fill();
    OpenDialogOnCaller();
    ChooseColumn("data_doc");
    OpenDialogOnLog(-7);
    ChooseColumn("aplic");
    caller->Table->Close();
    OpenDialogOnCaller();
    EXPECT_EQ(mFilterDs->ComboBoxFilter->ItemIndex(), 2);
    EXPECT_FALSE(mFilterDs->GroupBox1->Enabled());

    caller->Fill();
    ActivateLog();
    OpenDialogOnCaller();
    EXPECT_TRUE(mFilterDs->GroupBox1->Enabled());
    EXPECT_EQ(ShownInputs(), QStringList{"date"});
}

TEST_F(FilterDialogTest, WithoutAColumnTheGroupStaysDisabledAndNoPositionIsSaved)
{
    OpenDialogOnLog(-7);
    ChooseColumn("aplic");
    // A caller whose link declares no column: its grid shows every field, but
    // the list stops at the declared columns.
    CreateCaller({});
    caller->Fill();
    OpenDialogOnCaller();
    EXPECT_GT(caller->Grid->ColumnCount(), 0);
    EXPECT_EQ(ComboItems(), QStringList{});
    EXPECT_EQ(mFilterDs->ComboBoxFilter->Selected(), nullptr);
    EXPECT_FALSE(mFilterDs->GroupBox1->Enabled());
    mFilterDs->Close();
    ProcessEvents();
    EXPECT_EQ(StateRows().value(1), "ButtonFilterPanelwTestCaller|||");
    EXPECT_TRUE(shown.isEmpty()) << shown.join("; ").toStdString();
}

TEST_F(FilterDialogTest, FewerDeclaredColumnsThanTheGridShowsEndTheList)
{
    CreateCaller({"nume", "activ"});
    caller->Fill();
    OpenDialogOnCaller();
    EXPECT_EQ(ComboItems(), QStringList({"nume", "activ"}));
    EXPECT_TRUE(mFilterDs->GroupBox1->Enabled());
}

TEST_F(FilterDialogTest, AFailingRestoreStillReattachesTheTextBox)
{
    // A caller whose second column names no field: choosing it fails (shown),
    // and its saved position makes the next restore fail too.
    CreateCaller({"nume", "lipsa"});
    caller->Fill();
    OpenDialogOnCaller();
    ChooseColumn("lipsa");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("lipsa")) << shown[0].toStdString();
    OpenDialogOnLog(-7);
    EXPECT_EQ(StateRows().value(0), "ButtonFilterPanelwTestCaller||1|");
    shown.clear();
    OpenDialogOnCaller();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("lipsa")) << shown[0].toStdString();
    ASSERT_TRUE(mFilterDs->EditFilter->OnChangeTracking);
    ChooseColumn("nume");
    Type("B");
    EXPECT_EQ(caller->Table->Filter(), "nume like 'B%'");
    EXPECT_EQ(caller->Names(), QStringList{"Bogdan"});
}

TEST_F(FilterDialogTest, LongTextsAreCutInTheStateTable)
{
    OpenDialogOnLog(-7);
    ChooseColumn("aplic");
    mFilterDs->EditFilter->SetText(QString(1200, 'x'));
    ActivateLog();
    TFDMemTable* t = mFilterDs->FDMemTable1;
    ASSERT_TRUE(t->Locate("lant", "ButtonFilterLayout1wLogCron"));
    EXPECT_EQ(mFilterDs->FDMemTable1edit_filter->AsWideString(), QString(1000, 'x'));
    EXPECT_EQ(mFilterDs->FDMemTable1filtru->AsWideString().size(), 1000);
    EXPECT_EQ(Log()->Filter().size(), QString("aplic like ''").size() + 1201) << "the dataset keeps the whole filter";

    // A caller key longer than the column is found again by its cut form.
    CreateCaller();
    caller->Fill();
    caller->Panel->SetName(QString(1100, 'p'));
    OpenDialogOnCaller();
    ChooseColumn("activ");
    PressFilter();
    EXPECT_EQ(mFilterDs->EditFilter->Text(), QString(1000, 'x')) << "restored from the state table";
    EXPECT_EQ(Log()->Filter().size(), QString("aplic like ''").size() + 1201) << "and the filter left alone";
    OpenDialogOnCaller();
    EXPECT_EQ(t->RecordCount(), 2);
    EXPECT_EQ(mFilterDs->ComboBoxFilter->ItemIndex(), 1);
}

}  // namespace
}  // namespace logfilter
