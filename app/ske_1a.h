// The slot chooser, Form1, the program's main window. Each activation
// enables the button of every slot whose file opens for reading and
// writing; a slot button hands that file to the editor, shows the editor
// (whose own activation runs inside that showing) and then puts the
// slot's catalog name into the editor's title line.
#pragma once

// lib
#include "saveslots.h"
#include "ui_ske_1a.h"

// Qt
#include <QWidget>

class TForm2;

class TForm1 : public QWidget, private Ui::TForm1
{
    Q_OBJECT

public:
    explicit TForm1(TForm2 &editor, QWidget *parent = nullptr);

    void FormActivate();

private:
    void chooseSlot(savegame::SaveSlot slot);

    TForm2 &m_editor;
};
