// The compiled parts of Boost.Asio and Boost.Beast, built once here instead of in every file
// that includes them (BOOST_ASIO_SEPARATE_COMPILATION and BOOST_BEAST_SEPARATE_COMPILATION are
// set for the server's core library). Only HttpFront.cpp includes their headers besides.
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
