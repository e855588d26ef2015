#pragma once

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace welmora {

// The desktop form of "save to the photo album": the user picks a place in the save dialog and the image
// file is copied there.
//
// The dialog gets the suggested file name (no extension) and the image's extension and returns the chosen
// path, or an empty text when the user cancelled. It may throw. Tests pass their own answer.
using ImageSaveDialog = std::function<QString(const QString& suggestedName, const QString& extension)>;
using MillisClock = std::function<std::int64_t()>;

// The platform's save dialog over the user's pictures folder, with one file type group "images".
ImageSaveDialog imageSaveDialog(QWidget* parent);

// The extension of an image path: the text after the last "." in lower case; "png" without a ".".
QString imageExtension(const QString& imagePath);

// How a save to the album ended. Cancelled: the user closed the dialog without a place, nothing to say.
enum class GallerySaveResult
{
    Saved,
    Cancelled,
    Failed,
};

// Copies the image to the place chosen in the dialog, suggesting "tolvek_" + the current milliseconds.
// Failed when the file does not exist or anything went wrong (an existing file at the chosen place is
// only replaced once the copy is complete); Cancelled when the dialog returned no place.
GallerySaveResult saveImageToGallery(const QString& imagePath, const ImageSaveDialog& dialog,
                                     const MillisClock& clock = {});

} // namespace welmora
