/*
 * Holds the fixed catalogue and name lists as static arrays and hands each out as a span, so
 * callers never copy or own them. Products are built by small constexpr helpers that each start
 * from item() and change one flag. The order of kProducts fixes the product codes that
 * writeProducts assigns, and each salesWeight sets how often that product appears on receipts.
 */
#include "tools/erp-generator/ShopCatalog.h"

namespace corvexa::erpgen {

namespace {

// Value-initialising first leaves byWeight, restaurant and serialNumbered false and active true.
// After that, only the name, price and weight are set.
constexpr ProductModel item(const char* name, int price, int weight) {
    ProductModel model{};
    model.name = name;
    model.priceCents = price;
    model.salesWeight = weight;
    return model;
}
// Prices for these models are per kilogram, and sales draw their quantity in grams.
constexpr ProductModel byKilo(const char* name, int price, int weight) {
    ProductModel model = item(name, price, weight);
    model.byWeight = true;
    return model;
}
// Only the restaurant flag changes, and writeProducts stores it as "S" or "N".
constexpr ProductModel lunch(const char* name, int price, int weight) {
    ProductModel model = item(name, price, weight);
    model.restaurant = true;
    return model;
}
// Sales always sell these one unit at a time, and writeSerials draws serial numbers only for them.
constexpr ProductModel serial(const char* name, int price, int weight) {
    ProductModel model = item(name, price, weight);
    model.serialNumbered = true;
    return model;
}
// Takes an already built model by value and clears active. Here it wraps both item() and lunch()
// entries.
constexpr ProductModel retired(ProductModel model) {
    model.active = false;
    return model;
}

// Prices in cents; by-kilo prices are per kilogram.
const ProductModel kProducts[] = {
    byKilo("Pão Francês", 1490, 90),
    item("Leite Integral 1L", 549, 60),
    item("Café Torrado 500g", 1899, 45),
    item("Açúcar Cristal 1kg", 549, 40),
    item("Arroz Agulhinha 5kg", 2690, 35),
    item("Feijão Carioca 1kg", 849, 35),
    item("Óleo de Soja 900ml", 799, 30),
    byKilo("Banana Prata", 699, 40),
    byKilo("Tomate Italiano", 899, 30),
    byKilo("Batata Inglesa", 599, 25),
    byKilo("Cebola", 549, 22),
    byKilo("Maçã Gala", 1099, 20),
    item("Ovos Brancos Dúzia", 1190, 30),
    item("Refrigerante Guaraná 2L", 899, 35),
    item("Água Mineral sem Gás 500ml", 249, 40),
    item("Cerveja Pilsen Lata 350ml", 399, 38),
    byKilo("Pão de Queijo", 3990, 25),
    byKilo("Queijo Muçarela", 4990, 20),
    byKilo("Presunto Cozido", 3290, 18),
    item("Manteiga com Sal 200g", 1290, 16),
    item("Requeijão Cremoso 200g", 899, 15),
    item("Iogurte Natural 170g", 349, 15),
    item("Macarrão Espaguete 500g", 459, 18),
    item("Molho de Tomate 340g", 329, 18),
    item("Extrato de Tomate 190g", 349, 10),
    item("Farinha de Mandioca 1kg", 699, 10),
    item("Fubá Mimoso 1kg", 489, 8),
    item("Sal Refinado 1kg", 299, 8),
    item("Vinagre de Álcool 750ml", 299, 6),
    item("Biscoito Maisena 400g", 599, 14),
    item("Achocolatado em Pó 400g", 949, 12),
    item("Sardinha em Lata 125g", 699, 8),
    item("Maionese 500g", 999, 9),
    byKilo("Carne Moída Patinho", 4290, 16),
    byKilo("Frango Inteiro Congelado", 1490, 14),
    byKilo("Linguiça Toscana", 2490, 12),
    byKilo("Picanha Bovina", 8990, 6),
    byKilo("Filé de Tilápia", 5490, 5),
    item("Suco de Uva Integral 1L", 1490, 7),
    item("Vinho Tinto Seco 750ml", 4590, 4),
    item("Cachaça Artesanal 700ml", 3990, 3),
    retired(item("Energético 473ml", 999, 4)),
    item("Sabão em Pó 1,6kg", 1990, 10),
    item("Detergente Líquido 500ml", 289, 14),
    item("Água Sanitária 2L", 649, 9),
    item("Papel Higiênico Folha Dupla 12un", 2290, 10),
    item("Sabonete Glicerinado 90g", 249, 10),
    item("Creme Dental 90g", 449, 10),
    item("Esponja de Aço 8un", 399, 6),
    item("Desinfetante Lavanda 2L", 1190, 6),
    item("Bolo de Fubá", 1800, 6),
    item("Sonho de Creme", 450, 10),
    lunch("Prato Feito Frango Grelhado", 2490, 18),
    lunch("Marmitex Feijoada Completa", 2990, 10),
    lunch("Pastel de Carne", 890, 14),
    lunch("Coxinha de Frango", 750, 16),
    lunch("Pão na Chapa", 600, 12),
    lunch("Café Expresso", 550, 20),
    lunch("Suco Natural de Laranja 500ml", 990, 10),
    lunch("Açaí na Tigela 500ml", 2290, 7),
    lunch("Misto Quente", 990, 9),
    retired(lunch("Caldo de Cana 500ml", 800, 5)),
    serial("TV 42\" Full HD", 189900, 1),
    serial("TV 55\" 4K", 299900, 1),
    serial("Smartphone 128GB", 149900, 1),
    serial("Fone de Ouvido Bluetooth", 19990, 2),
    serial("Ventilador de Mesa 40cm", 18990, 2),
    serial("Liquidificador 600W", 15990, 2),
    serial("Micro-ondas 20L", 59990, 1),
    serial("Ferro de Passar a Vapor", 12990, 1),
    serial("Cafeteira Elétrica", 13990, 1),
    item("Panela de Pressão 4,5L", 11990, 2),
    item("Pilha Alcalina AA 4un", 1590, 4),
    item("Lâmpada LED 9W", 990, 4),
    item("Carvão Vegetal 3kg", 1990, 4),
};

// The accented names take more than one byte each in UTF-8. TableWriter checks lengths in
// characters, so each accented letter counts once.
const char* const kFirstNames[] = {
    "João",    "Maria",   "José",    "Ana",      "Antônio",  "Francisca", "Luís",
    "Adriana", "Márcio",  "Juliana", "Sérgio",   "Patrícia", "Fábio",     "Cláudia",
    "André",   "Letícia", "Gustavo", "Fernanda", "Rogério",  "Débora",    "Vinícius",
    "Lúcia",   "Caio",    "Bárbara", "Otávio",   "Helena",   "Thiago",    "Conceição",
};

// Surnames, some repeating letters also found in kFirstNames.
const char* const kSurnames[] = {
    "Silva",     "Santos", "Oliveira", "Souza",     "Conceição", "Pereira",  "Araújo",  "Gonçalves",
    "Magalhães", "Simões", "Brandão",  "Assunção",  "Galvão",    "Ribeiro",  "Gomes",   "Falcão",
    "Sampaio",   "Lima",   "Carvalho", "Guimarães", "Rocha",     "Nogueira", "Antunes", "Mendonça",
};

// Suppliers include utilities, a landlord and a telecom provider alongside merchandise suppliers.
const char* const kSuppliers[] = {
    "Distribuidora São Jorge Ltda",
    "Laticínios Serra Azul S.A.",
    "Frigorífico Boa Esperança Ltda",
    "Moinho Paulista de Farinhas",
    "Atacadão Três Irmãos",
    "Bebidas Guaraçaí Ltda",
    "Hortifrúti Ceasa Campinas",
    "Eletro Distribuição Brasil S.A.",
    "Higiene & Limpeza Paraná Ltda",
    "Panificação Estrela da Manhã",
    "Companhia de Força e Luz Paulista",
    "Saneamento Água Limpa",
    "Imobiliária Jardim América",
    "Telecomunicações Conexão Ltda",
    "Café Fazenda Três Corações do Sul",
    "Açougue e Peixaria Maré Alta",
};

const char* const kSalespeople[] = {
    "Carlos Eduardo Lima",
    "Renata Gonçalves",
    "Paulo Sérgio Araújo",
    "Tatiane Simões",
};

// Logins are in capitals and include accented letters.
const char* const kLogins[] = {"ADMIN", "MARIA", "JOÃO", "ANA", "PEDRO", "LÚCIA", "FÁBIO"};

// Short descriptions of running costs rather than merchandise.
const char* const kExpenses[] = {
    "Energia elétrica",
    "Água e esgoto",
    "Aluguel da loja",
    "Internet e telefone",
    "Manutenção de equipamentos",
    "Serviço de contabilidade",
    "Material de embalagem",
    "Frete de mercadorias",
};

}  // namespace

// The span points at a static array, so it stays valid for the whole program.
std::span<const ProductModel> productModels() {
    return kProducts;
}
std::span<const char* const> firstNames() {
    return kFirstNames;
}
std::span<const char* const> surnames() {
    return kSurnames;
}
std::span<const char* const> supplierNames() {
    return kSuppliers;
}
std::span<const char* const> salespeopleNames() {
    return kSalespeople;
}
std::span<const char* const> userLogins() {
    return kLogins;
}
std::span<const char* const> expenseDescriptions() {
    return kExpenses;
}

}  // namespace corvexa::erpgen
