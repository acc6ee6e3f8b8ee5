/*
 * Runs a sheet's producer against fl's shared image registry and pairs its HTML with the images
 * registered meanwhile.
 */
#include "sheet/sheet_content.h"

#include <exception>

#include "core/sheet_blocks.h"
#include "core/text_util.h"

namespace app {

namespace {

// The producer's message is plain text; the box takes HTML.
std::string producerErrorBox(const std::string& message) {
    return fl::msgBox(fl::htmlEscape(message), true);
}

} // namespace

SheetContent buildSheet(const std::function<std::string()>& producer) {
    // Emptied first, or images of an earlier sheet would be copied along below.
    fl::resetSheetImages();
    SheetContent content;
    content.html = producer();
    content.images = fl::sheetImages();
    return content;
}

std::string rebaseSheet(const std::string& html, const fl::SheetImages& images) {
    return fl::embedSheet(html, images);
}

SheetContent buildSheetOrError(const std::function<std::string()>& producer) {
    try {
        return buildSheet(producer);
    } catch (const std::exception& e) {
        return {producerErrorBox(e.what()), {}};
    } catch (...) {
        // Something thrown that is no std::exception carries no message to show, hence the fixed
        // text.
        return {producerErrorBox("Arket kunne ikke laves."), {}};
    }
}

} // namespace app
