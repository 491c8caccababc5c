// The caption's icon, from the image core decodes of the class icon.
#include "web.h"

// The caption shows 16 by 16 pixels.
void WebSetWindowIcon(HWND window, const HostIcon* icon)
{
    const HostIconPixels image = CoreIconPixels(icon, 16);
    if (image.width > 0 && image.height > 0)
        pixmora_web_set_icon(WebWindowNumber(window), image.rgba.data(), image.width, image.height);
}
