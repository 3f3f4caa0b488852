#include "cajasprueba.h"
