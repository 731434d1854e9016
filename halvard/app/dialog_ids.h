/*
 * Gives the main dialog one reserved window id per control and per notebook page, so that a
 * control's constructor and its Bind call in BindHandlers name the same field and events are
 * routed by that id.
 */
#ifndef HALVARD_APP_DIALOG_IDS_H
#define HALVARD_APP_DIALOG_IDS_H

#include <wx/window.h>
#include <wx/windowid.h>

// Window ids of the main dialog, drawn from the toolkit's pool before the
// dialog window exists; a reference keeps each id reserved while it is held.
struct DialogIds {
    // HalvardDialog holds a DialogIds as its first member, so these ids are reserved before any
    // control is built and are freed only after the destructor has destroyed the child windows.
    wxWindowIDRef rawFrame{wxWindow::NewControlId()};
    wxWindowIDRef applicationList{wxWindow::NewControlId()};
    wxWindowIDRef revisionList{wxWindow::NewControlId()};
    wxWindowIDRef notebook{wxWindow::NewControlId()};
    wxWindowIDRef senderId{wxWindow::NewControlId()};
    wxWindowIDRef receiverId{wxWindow::NewControlId()};
    wxWindowIDRef ack{wxWindow::NewControlId()};
    wxWindowIDRef senderLabel{wxWindow::NewControlId()};
    wxWindowIDRef receiverLabel{wxWindow::NewControlId()};
    wxWindowIDRef nodeTypeValue{wxWindow::NewControlId()};
    wxWindowIDRef format{wxWindow::NewControlId()};
    wxWindowIDRef pointToPoint{wxWindow::NewControlId()};
    wxWindowIDRef group{wxWindow::NewControlId()};
    wxWindowIDRef broadcast{wxWindow::NewControlId()};
    wxWindowIDRef addressingBox{wxWindow::NewControlId()};
    wxWindowIDRef idsBox{wxWindow::NewControlId()};
    wxWindowIDRef nodeTypeBox{wxWindow::NewControlId()};
    wxWindowIDRef formatLabel{wxWindow::NewControlId()};
    wxWindowIDRef outputLabel{wxWindow::NewControlId()};
    wxWindowIDRef applicationLabel{wxWindow::NewControlId()};
    wxWindowIDRef revisionLabel{wxWindow::NewControlId()};
    wxWindowIDRef logo{wxWindow::NewControlId()};
    wxWindowIDRef standardPage{wxWindow::NewControlId()};
    wxWindowIDRef applicationPage{wxWindow::NewControlId()};
};

#endif
