#pragma once

#include <span>

namespace corvexa::erpgen {

// The ERP's payment kinds (vendas_fpg.tipo), each with its own payment
// method row, and how often shoppers use it.
struct PaymentType {
    char code;
    int form;  // forma_pagamento.codigo
    const char* description;
    int weight;
};

inline std::span<const PaymentType> paymentTypes() {
    static const PaymentType kTypes[] = {
        {'D', 1, "DINHEIRO", 300},         {'C', 2, "CARTÃO DE CRÉDITO", 240},
        {'E', 3, "CARTÃO DE DÉBITO", 200}, {'I', 4, "PIX", 160},
        {'T', 5, "A PRAZO", 40},           {'Q', 6, "CHEQUE", 15},
        {'V', 7, "CONVÊNIO", 15},          {'R', 8, "VALE REFEIÇÃO", 20},
        {'O', 9, "VALE COMBUSTÍVEL", 10},
    };
    return kTypes;
}

}  // namespace corvexa::erpgen
