// velmora-snapshot: renders the product's painters, widgets and editor to PNG files.

#include "SnapshotScene.h"

#include <cstdlib>
#include <iostream>

namespace
{
    constexpr const char* usage =
        "usage: velmora-snapshot [--scale S] [--out DIR] (--all | NAME-OR-PREFIX...)\n"
        "       velmora-snapshot --list | --help\n";

    constexpr const char* help =
        "Renders the painters, widgets and the whole editor to PNG files, one per scene:\n"
        "DIR/<scene>@<S>x.png. A name selects every scene it is a prefix of.\n"
        "\n"
        "  --all        every scene\n"
        "  --list       print the scene names and exit\n"
        "  --scale S    pixel scale (default 1)\n"
        "  --out DIR    output folder (default ./snapshots, made when the first file is written)\n"
        "  --help       print this and exit\n";
}

// Exit codes are 0 when every matched scene was written or after --help or --list, 2 for bad
// usage, and 1 when a write fails or no scene matched.
int main (int argc, char** argv)
{
    // Rendering must never reach the network: editors and badges check a closed
    // loopback port, with their update files in a private temporary folder.
    setenv ("KESTRIN_UPDATE_FEED", "http://127.0.0.1:9/updates.json", 0);

    // The feed above is set only when absent (overwrite 0), and the folder here is replaced only
    // when unset, so values from the caller win.
    if (getenv ("KESTRIN_UPDATE_DIR") == nullptr)
        setenv ("KESTRIN_UPDATE_DIR", "/tmp/velmora-snapshot-updates", 1);

    // JUCE's GUI state must exist before any component, font or image is made, and it stays until
    // main returns.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    float scale = 1.0f;
    juce::File outDir = juce::File::getCurrentWorkingDirectory().getChildFile ("snapshots");
    juce::StringArray wanted;
    bool all = false, badOption = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);

        // Arguments are handled in order, so --help or --list exits at once, even after other
        // options.
        if (arg == "--help" || arg == "-h")
        {
            std::cout << usage << "\n"
                      << help;
            return 0;
        }

        if (arg == "--list")
        {
            for (auto& [name, fn] : snapshot::scenes())
                std::cout << name << "\n";
            return 0;
        }

        // A scale that is not a number reads as 0 and is then rejected by the check below. When a
        // value is missing, "--scale" or "--out" falls through to the unknown-option branch.
        if (arg == "--scale" && i + 1 < argc)
            scale = juce::String (argv[++i]).getFloatValue();
        else if (arg == "--out" && i + 1 < argc)
            outDir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (arg == "--all")
            all = true;
        else if (arg.startsWith ("-"))
            badOption = true;   // unknown, or missing its value
        else
            wanted.add (arg);
    }

    if (badOption || scale <= 0.0f || (! all && wanted.isEmpty()))
    {
        std::cerr << usage;
        return 2;
    }

    int written = 0;

    // The map is ordered by name, so scenes render and print in sorted order.
    for (auto& [name, render] : snapshot::scenes())
    {
        bool match = all;

        for (auto& w : wanted)
            match = match || name.startsWith (w);

        if (! match)
            continue;

        auto image = render (scale);
        auto file = outDir.getChildFile (name + "@" + juce::String (scale, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd (".") + "x.png");
        file.getParentDirectory().createDirectory();
        // JUCE's FileOutputStream appends to an existing file, so the old PNG is removed first.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;

        // The first failure stops the run; files written before it remain.
        if (! out.openedOk() || ! png.writeImageToStream (image, out))
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            return 1;
        }

        std::cout << file.getFullPathName() << " (" << image.getWidth() << "x" << image.getHeight() << ")\n";
        ++written;
    }

    if (written == 0)
    {
        std::cerr << "no scene matched\n";
        return 1;
    }

    return 0;
}
