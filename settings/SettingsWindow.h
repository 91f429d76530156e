#pragma once

namespace tamvolo {

class TFontDialog;

// What loading and saving the settings use of the main window. Bounds are
// the outer (frame) geometry, in screen pixels.
class TSettingsWindow {
public:
    virtual ~TSettingsWindow() = default;

    virtual int Left() const = 0;
    virtual int Top() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual void SetLeft(int value) = 0;
    virtual void SetTop(int value) = 0;
    virtual void SetWidth(int value) = 0;
    virtual void SetHeight(int value) = 0;

    virtual int DirWidth() const = 0; // width of the directory pane
    virtual void SetDirWidth(int value) = 0;

    virtual TFontDialog& UserFontDialog() = 0; // holds the user's font

    virtual bool ToolBarVisible() const = 0;
    virtual void SetToolBarVisible(bool visible) = 0;
    virtual bool ShowHint() const = 0;
    virtual void SetShowHint(bool show) = 0;
    virtual bool IgnoreCase() const = 0;
    virtual void SetIgnoreCase(bool checked) = 0;
    virtual bool PreviewNewNames() const = 0;
    virtual void SetPreviewNewNames(bool checked) = 0;

    virtual void ApplyFont() = 0;
    virtual void SyncHintButton() = 0;
};

} // namespace tamvolo
