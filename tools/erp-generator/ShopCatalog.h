#pragma once

#include <span>

namespace corvexa::erpgen {

// The fixed word lists the demo shop is made of: a neighbourhood market with
// a bakery, a lunch counter and a corner of household electronics.

struct ProductModel {
    const char* name;
    int priceCents;   // per unit, or per kilogram when sold by weight
    int salesWeight;  // how often it shows up on a receipt, relative
    bool byWeight = false;
    bool restaurant = false;
    bool serialNumbered = false;
    bool active = true;
};

std::span<const ProductModel> productModels();
std::span<const char* const> firstNames();
std::span<const char* const> surnames();
std::span<const char* const> supplierNames();
std::span<const char* const> salespeopleNames();
std::span<const char* const> userLogins();
std::span<const char* const> expenseDescriptions();

}  // namespace corvexa::erpgen
