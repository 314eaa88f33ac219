// velmora-cover-title: the asset generator's title drawing, on the engine's
// text stack. Writes the title as a white-on-transparent PNG and prints its
// size in pixels ("WIDTH HEIGHT").
#include "engine/render/PngCodec.h"
#include "tools/covertitle/TitleImage.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
    CLI::App app("Draws a story title as the app's labels draw it, into a PNG");
    velmora::covertitle::TitleRequest request;
    std::string out;
    app.add_option("--content", request.contentFolders,
                   "a content folder with the faces (repeatable)")
        ->required();
    app.add_option("--font", request.fontFile, "the label face, a content name")
        ->capture_default_str();
    app.add_option("--size", request.pixelSize, "the font size in pixels")
        ->check(CLI::Range(1.0f, 1000.0f))
        ->capture_default_str();
    app.add_option("--out", out, "the PNG to write")->required();
    app.add_option("title", request.text, "the title, UTF-8")->required();
    CLI11_PARSE(app, argc, argv);
    engine::Image image = velmora::covertitle::drawTitle(request);
    if (image.width() == 0) {
        std::cerr << "velmora-cover-title: nothing to draw (no title, or no face "
                  << request.fontFile << " in the content folders)\n";
        return 1;
    }
    if (!engine::savePng(image, out)) {
        std::cerr << "velmora-cover-title: cannot write " << out << "\n";
        return 1;
    }
    std::cout << image.width() << " " << image.height() << "\n";
    return 0;
}
