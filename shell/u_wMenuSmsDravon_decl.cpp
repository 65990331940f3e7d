// Declaration of the main menu: its layouts, buttons and labels.
#include "shell/u_wMenuSmsDravon.h"

namespace {

// Both version labels show this text, so each layout carries it.
const QString kVersionText = QStringLiteral("smsDravon  v. 2022-06-22");

// The version label at the top right of a layout.
void DeclareVersionLabel(TLabel* l, double x, double y, double w, double h)
{
    // Anchored top and right, so the label keeps its distance from the right edge when the form is
    // resized, with its text aligned toward that edge.
    l->SetAnchors(TAnchorKind::akTop | TAnchorKind::akRight);
    l->SetBounds(x, y, w, h);
    l->SetBold(true);
    l->SetFontColor(TAlphaColors::Tomato);
    l->SetTextAlign(TTextAlign::Trailing);
    l->SetText(kVersionText);
}

}  // namespace

// LayoutMeniu is declared visible here; FormCreate hides it, so at first only the login layout
// shows.
void TwMenuSmsDravon::LoadDeclaration()
{
    SetCaption(QStringLiteral("wMenuSmsDravon"));
    SetClientWidth(349);
    SetClientHeight(479);

    // Docked to the top at 50 high; LayoutMeniu, aligned to the client area, fills the rest of the
    // form.
    LayoutLogin = Add<TLayout>("LayoutLogin");
    LayoutLogin->SetAlign(TAlignLayout::Top);
    LayoutLogin->SetHeight(50);

    // As the default button it is pressed by Enter, so the login dialog opens without a click.
    ButtonLogin = Add<TButton>("ButtonLogin", LayoutLogin);
    ButtonLogin->SetBounds(8, 8, 89, 34);
    ButtonLogin->SetText(QStringLiteral("Login"));
    ButtonLogin->SetDefault(true);
    ButtonLogin->SetPressedFontColor(TAlphaColors::Tomato);
    ButtonLogin->OnClick = MethodEvent(this, &TwMenuSmsDravon::ButtonLoginClick);

    LabelVersiune1 = Add<TLabel>("LabelVersiune1", LayoutLogin);
    // 161 plus the width of 180 ends at 341, 8 short of the 349-wide client area; the second
    // label's 193 plus 148 ends at the same place.
    DeclareVersionLabel(LabelVersiune1, 161, 8, 180, 23);

    LayoutMeniu = Add<TLayout>("LayoutMeniu");
    LayoutMeniu->SetAlign(TAlignLayout::Client);

    ButtonNrTel = Add<TButton>("ButtonNrTel", LayoutMeniu);
    ButtonNrTel->SetBounds(8, 39, 113, 25);
    ButtonNrTel->SetText(QStringLiteral("Numere de tefefon"));
    ButtonNrTel->SetPressedFontColor(TAlphaColors::Tomato);
    ButtonNrTel->OnClick = MethodEvent(this, &TwMenuSmsDravon::ButtonNrTelClick);

    LabelVersiune2 = Add<TLabel>("LabelVersiune2", LayoutMeniu);
    DeclareVersionLabel(LabelVersiune2, 193, 8, 148, 23);

    LabelNumeFirma = Add<TLabel>("LabelNumeFirma", LayoutMeniu);
    LabelNumeFirma->SetBounds(8, 8, 169, 23);
    LabelNumeFirma->SetBold(true);
    LabelNumeFirma->SetText(QStringLiteral("Nume firma"));

    ButtonLogSms = Add<TButton>("ButtonLogSms", LayoutMeniu);
    ButtonLogSms->SetBounds(8, 72, 113, 22);
    ButtonLogSms->SetText(QStringLiteral("Log SMS-uri"));
    ButtonLogSms->OnClick = MethodEvent(this, &TwMenuSmsDravon::ButtonLogSmsClick);

    // FormCreate only hides LayoutMeniu; it is ButtonLoginClick that shows it, after an OK login.
    OnCreate = MethodEvent(this, &TwMenuSmsDravon::FormCreate);
}
