/*
 * Runs the main menu. At creation the menu layout is hidden. A login that the dialog closes with
 * OK swaps the login layout for the menu layout and shows the company typed in the dialog. The two
 * menu buttons then open the SMS recipients window and the scheduled-jobs log window.
 */
#include "shell/u_wMenuSmsDravon.h"

#include "shell/u_dmCon.h"
#include "shell/u_mLogin.h"
#include "sms/u_wLogCron.h"
#include "sms/u_wSmsNrMobil.h"

TwMenuSmsDravon* wMenuSmsDravon = nullptr;

TwMenuSmsDravon::TwMenuSmsDravon(TComponent* owner) : TForm(owner)
{
    SetName(QStringLiteral("wMenuSmsDravon"));
    LoadDeclaration();
}

void TwMenuSmsDravon::FormCreate(TObject*)
{
    LayoutMeniu->SetVisible(false);
}

void TwMenuSmsDravon::ButtonLoginClick(TObject*)
{
    // The dialog calls this as it closes, with its modal result.
    TwMenuSmsDravon* menu = this;
    mLogin->ShowModal([menu](TModalResult modalResult) {
        // Any other result, such as the dialog's default Cancel, leaves the login layout showing.
        if (modalResult != mrOk)
            return;
        menu->LayoutLogin->SetVisible(false);
        menu->LayoutMeniu->SetVisible(true);
        menu->LabelNumeFirma->SetText(dmCon->glNumeFirma);
    });
}

void TwMenuSmsDravon::ButtonNrTelClick(TObject*)
{
    wSmsNrMobil->Show();
}

void TwMenuSmsDravon::ButtonLogSmsClick(TObject*)
{
    wLogCron->Show();
}
