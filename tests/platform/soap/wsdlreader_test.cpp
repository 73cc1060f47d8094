// Service descriptions: the address of a port and the actions of its
// operations.
#include "platform/soap/opconvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/support/error_of.h"
#include "tests/support/utf16.h"

using namespace platform::soap;
using zeltest::ErrorOf;
using zeltest::Utf16;

namespace {

const char* const Wsdl = R"(<?xml version="1.0"?>
<wsdl:definitions xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/" xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/"
    xmlns:soap12="http://schemas.xmlsoap.org/wsdl/soap12/" xmlns:tns="zel.Service" targetNamespace="zel.Service">
  <wsdl:service name="zelservice">
    <wsdl:port name="zelserviceSoap12" binding="tns:B12"><soap12:address location="http://h/12"/></wsdl:port>
    <wsdl:port name="zelserviceSoap" binding="tns:B11"><soap:address location=" http://h/11 "/></wsdl:port>
  </wsdl:service>
  <wsdl:service name="other"><wsdl:port name="zelserviceSoap" binding="tns:B11"><soap:address location="http://h/other"/></wsdl:port></wsdl:service>
  <wsdl:binding name="B12"><wsdl:operation name="Op"><soap12:operation soapAction="wrong"/></wsdl:operation></wsdl:binding>
  <wsdl:binding name="B11">
    <wsdl:operation name="Op"><soap:operation soapAction="urn:op"/></wsdl:operation>
    <wsdl:operation name="NoAction"><soap:operation style="document"/></wsdl:operation>
  </wsdl:binding>
</wsdl:definitions>)";

TEST(ReadWsdlPort, TakesAddressAndActionsOfTheNamedServiceAndPort) {
  TWsdlPortInfo info = ReadWsdlPort(Wsdl, "zelservice", "zelserviceSoap");
  EXPECT_TRUE(info.PortFound);
  EXPECT_EQ(info.Address, "http://h/11");
  EXPECT_EQ(info.Actions.at("Op"), "urn:op");
  EXPECT_EQ(info.Actions.at("NoAction"), "");
  EXPECT_EQ(ReadWsdlPort(Wsdl, "other", "zelserviceSoap").Address, "http://h/other");
  // A SOAP 1.2 port has no SOAP 1.1 address.
  EXPECT_EQ(ReadWsdlPort(Wsdl, "zelservice", "zelserviceSoap12").Address, "");
  TWsdlPortInfo none = ReadWsdlPort(Wsdl, "zelservice", "nosuchport");
  EXPECT_FALSE(none.PortFound);
  EXPECT_EQ(none.Address, "");
}

// The description is read like a reply: in its own encoding, cut anyhow.
TEST(ReadWsdlPort, ReadsTheDescriptionInItsOwnEncoding) {
  const std::string utf8 = std::string(Wsdl).substr(std::string(Wsdl).find("?>") + 2);
  const std::string cases[] = {
      "\xEF\xBB\xBF" + std::string(Wsdl),
      Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + utf8, false),
      Utf16(utf8, true),
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + utf8,
  };
  for (const auto& wsdl : cases) {
    TWsdlPortInfo info = ReadWsdlPort(wsdl, "zelservice", "zelserviceSoap");
    EXPECT_EQ(info.Address, "http://h/11");
    EXPECT_EQ(info.Actions.at("Op"), "urn:op");
  }
}

TEST(ReadWsdlPort, RefusesDtdAndNonWsdl) {
  std::string dtd = std::string("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY e \"x\">]>") + (Wsdl + 22);
  EXPECT_NE(ErrorOf([&] { ReadWsdlPort(dtd, "zelservice", "zelserviceSoap"); }).find("DTD"), std::string::npos);
  EXPECT_NE(ErrorOf([&] { ReadWsdlPort("<html><body/></html>", "s", "p"); }), "");
  EXPECT_NE(ErrorOf([&] { ReadWsdlPort("", "s", "p"); }), "");
  std::string nest, deep(Wsdl);
  for (int i = 0; i < 300; ++i) nest = "<d>" + nest + "</d>";
  deep.insert(deep.find("</wsdl:definitions>"), nest);
  EXPECT_NE(ErrorOf([&] { ReadWsdlPort(deep, "zelservice", "zelserviceSoap"); }).find("mehr als 256 Ebenen"),
            std::string::npos);
}

// A start tag is bound as in a reply: one of MaxStartTagSize bytes is read,
// a longer one refused, in the description's own encoding too.
TEST(ReadWsdlPort, RefusesAStartTagLongerThanItsBound) {
  const std::string utf8 = std::string(Wsdl).substr(std::string(Wsdl).find("?>") + 2);
  const std::size_t at = utf8.find("</wsdl:definitions>");
  // '<wsdl:documentation v="' and '"/>' around the value.
  auto withTag = [&](std::size_t Chars) {
    return std::string(utf8).insert(at, "<wsdl:documentation v=\"" + std::string(Chars - 26, 'v') + "\"/>");
  };
  const struct {
    const char* Name;
    std::string AtBound, Over;
  } cases[] = {
      {"utf-8", withTag(MaxStartTagSize), withTag(MaxStartTagSize + 1)},
      {"utf-16", Utf16(withTag(MaxStartTagSize / 2), false), Utf16(withTag(MaxStartTagSize / 2 + 1), false)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadWsdlPort(c.AtBound, "zelservice", "zelserviceSoap").Address, "http://h/11") << c.Name;
    EXPECT_NE(ErrorOf([&] { ReadWsdlPort(c.Over, "zelservice", "zelserviceSoap"); })
                  .find("Start-Tag von mehr als 1048576 Bytes"),
              std::string::npos)
        << c.Name;
  }
}

// The attributes of a description are bound as in a reply: with its own
// ones and those of documentation elements added, MaxAttributes of them
// (namespace declarations included) are read, one more is refused, in the
// description's own encoding too.
TEST(ReadWsdlPort, RefusesMoreAttributesThanItsBound) {
  const std::string utf8 = std::string(Wsdl).substr(std::string(Wsdl).find("?>") + 2);
  const auto own = static_cast<int>(std::count(utf8.begin(), utf8.end(), '='));
  // Count attributes of names all different, 500 on each element, every
  // fifth a namespace declaration.
  auto withAttributes = [&](int Count) {
    std::string elements;
    char attribute[32];
    for (int i = 0; i < Count; ++i) {
      if (i % 500 == 0) elements += i ? "/><wsdl:documentation" : "<wsdl:documentation";
      std::snprintf(attribute, sizeof attribute, i % 5 ? " d%06d=\"\"" : " xmlns:n%06d=\"u\"", i);
      elements += attribute;
    }
    return std::string(utf8).insert(utf8.find("</wsdl:definitions>"), elements + "/>");
  };
  const struct {
    const char* Name;
    std::string AtBound, Over;
  } cases[] = {
      {"utf-8", withAttributes(MaxAttributes - own), withAttributes(MaxAttributes - own + 1)},
      {"utf-16", Utf16(withAttributes(MaxAttributes - own), true), Utf16(withAttributes(MaxAttributes - own + 1), true)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadWsdlPort(c.AtBound, "zelservice", "zelserviceSoap").Address, "http://h/11") << c.Name;
    EXPECT_EQ(ErrorOf([&] { ReadWsdlPort(c.Over, "zelservice", "zelserviceSoap"); }),
              "Die Antwort enth\xE4lt mehr als 100000 Attribute; sie wird abgewiesen")
        << c.Name;
  }
}

// The element names of a description are bound as in a reply: with its own
// ones, MaxElementNames different names are read, one more is refused, in
// the description's own encoding too.
TEST(ReadWsdlPort, RefusesMoreElementNamesThanItsBound) {
  const std::string utf8 = std::string(Wsdl).substr(std::string(Wsdl).find("?>") + 2);
  // definitions, service, port, binding, operation of wsdl; address and
  // operation of soap and of soap12.
  const int own = 9;
  auto withNames = [&](int Count) {
    std::string elements;
    char element[32];
    for (int i = 0; i < Count; ++i) {
      std::snprintf(element, sizeof element, "<d%06d/>", i);
      elements += element;
    }
    return std::string(utf8).insert(utf8.find("</wsdl:definitions>"), elements);
  };
  const struct {
    const char* Name;
    std::string AtBound, Over;
  } cases[] = {
      {"utf-8", withNames(MaxElementNames - own), withNames(MaxElementNames - own + 1)},
      {"utf-16", Utf16(withNames(MaxElementNames - own), false), Utf16(withNames(MaxElementNames - own + 1), false)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadWsdlPort(c.AtBound, "zelservice", "zelserviceSoap").Address, "http://h/11") << c.Name;
    EXPECT_EQ(ErrorOf([&] { ReadWsdlPort(c.Over, "zelservice", "zelserviceSoap"); }),
              "Die Antwort enth\xE4lt mehr als 10000 verschiedene Elementnamen; sie wird abgewiesen")
        << c.Name;
  }
}

}  // namespace
