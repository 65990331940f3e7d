// Scheduled-jobs log screen: the rows of log_cron from a chosen date on, in a
// grid, with the filter dialog over the grid's columns.
#pragma once

#include "platform/bind/bindsource.h"
#include "platform/bind/gridlink.h"
#include "platform/ui/forms.h"
#include "platform/ui/grid.h"
#include "platform/ui/stdctrls.h"

class TwLogCron : public TForm {
public:
    explicit TwLogCron(TComponent* owner);
    QString ClassName() const override { return QStringLiteral("TwLogCron"); }

    // Components, in declaration order.
    TLayout* Layout1 = nullptr;
    TLabel* Label1 = nullptr;
    TDateEdit* DateEdit1 = nullptr;
    TButton* Button1 = nullptr;
    TButton* ButtonFilter = nullptr;
    TLabel* LabelFilterF = nullptr;
    TLayout* Layout2 = nullptr;
    TGrid* Grid1 = nullptr;
    TBindSourceDB* BindSourceDB1 = nullptr;
    TBindingsList* BindingsList1 = nullptr;
    TLinkGridToDataSource* LinkGridToDataSourceBindSourceDB1 = nullptr;

    // Handlers.
    void FormCreate(TObject* Sender);
    void Button1Click(TObject* Sender);
    void ButtonFilterClick(TObject* Sender);

private:
    void LoadDeclaration();  // u_wLogCron_decl.cpp
};

extern TwLogCron* wLogCron;
