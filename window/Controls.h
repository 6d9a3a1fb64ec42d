// Thin wrappers over the standard controls, created from data: a control is
// described by a ControlSpec in 96-DPI pixels and made real by create().
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "window/Scale.h"
#include "window/TextGauge.h"
#include "window/Window.h"

struct FontSpec {
    const char* face;
    int height;  // character height in pixels at 96 DPI, without internal leading
    bool bold;
};

struct ControlSpec {
    int x;
    int y;
    int width;
    int height;
    const char* text;
    FontSpec font;
    std::optional<COLORREF> textColour;  // nullopt: the system's colours
    int id = 0;
};

// The fonts of one window, made once each and deleted with it.
class FontCache {
public:
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache();

    HFONT get(const FontSpec& font, const Scale& scale);

private:
    // A handful of fonts: looked up one by one, which costs the program
    // less than a map's code.
    struct Made {
        std::string face;
        int height;
        bool bold;
        HFONT font;
    };
    std::vector<Made> fonts_;
};

class RadioButton;

class Control {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    virtual ~Control();

    bool create(HWND parent, const ControlSpec& design, const Scale& scale, FontCache& fonts);

    [[nodiscard]] HWND handle() const { return hwnd_; }
    [[nodiscard]] std::string text() const;

    // The wrapper of a control window, or nullptr for any other window.
    static Control* fromHandle(HWND hwnd);

    // Answers WM_CTLCOLOR*: the text colour on a black background, or
    // nullptr to keep the system's colours.
    [[nodiscard]] HBRUSH paintColours(HDC dc) const;

    // Once all its siblings exist; `gauge` measures texts, for controls that
    // size themselves to their text.
    virtual void settle(TextGauge& /*gauge*/) {}

    // This control as a radio button, or nullptr: asked of the control
    // itself, as the program is built without run-time type information.
    [[nodiscard]] virtual RadioButton* asRadioButton() { return nullptr; }
    [[nodiscard]] const RadioButton* asRadioButton() const { return const_cast<Control*>(this)->asRadioButton(); }

protected:
    [[nodiscard]] const Scale& scale() const { return scale_; }
    [[nodiscard]] HFONT font() const { return font_; }
    [[nodiscard]] HWND parentHandle() const { return parent_; }
    // Every control of this process, in the order they were created: found
    // here, not by walking the windows, which is a round trip each under Wine.
    static std::span<const std::pair<HWND, Control*>> all();
    virtual HWND createWindow(HWND parent, const ControlSpec& design, const RECT& place) = 0;
    static HWND createStandard(const char* className, DWORD style, HWND parent, const ControlSpec& design,
                               const RECT& place);

private:
    HWND hwnd_ = nullptr;
    HWND parent_ = nullptr;
    HFONT font_ = nullptr;
    Scale scale_;
    std::optional<COLORREF> textColour_;
};

// A label keeps its place and takes the size of its text in its own font,
// every pixel of its ink included, so no text is ever cut, whatever face
// stands in for the one designed with. It belongs to its parent's surface:
// every other control lies above it.
class Label : public Control {
public:
    void settle(TextGauge& gauge) override;

protected:
    HWND createWindow(HWND parent, const ControlSpec& design, const RECT& place) override;
};

class PushButton : public Control {
public:
    explicit PushButton(bool isDefault = false) : default_(isDefault) {}

protected:
    HWND createWindow(HWND parent, const ControlSpec& design, const RECT& place) override;

private:
    bool default_;
};

class RadioButton : public Control {
public:
    [[nodiscard]] RadioButton* asRadioButton() override { return this; }
    [[nodiscard]] bool checked() const;
    // Checks this one and unchecks the others of its group; only the checked
    // one is a tab stop.
    void check();

protected:
    HWND createWindow(HWND parent, const ControlSpec& design, const RECT& place) override;
};

// A bitmap resource shown centred, at the layout's scale.
class Picture : public Control {
public:
    explicit Picture(int bitmapId) : bitmapId_(bitmapId) {}

protected:
    HWND createWindow(HWND parent, const ControlSpec& design, const RECT& place) override;

private:
    int bitmapId_;
};

// A control that holds others. It passes its children's commands on to its
// own parent, and the keyboard moves into it.
class Container : public Control, protected Window {
public:
    using Control::create;
    using Control::handle;

protected:
    HWND createWindow(HWND parent, const ControlSpec& design, const RECT& place) override;
    bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

class Panel : public Container {};

// A group box with an etched frame and its caption in the text colour,
// 8 pixels (at 96 DPI) from its left edge.
class GroupBox : public Container {
protected:
    bool onMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};
