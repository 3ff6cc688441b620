#include "ycrdt/XmlText.h"

// XmlText shares Text's implementation; only its rendering differs (Branch::toXmlString).
