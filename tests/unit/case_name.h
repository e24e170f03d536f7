// Names each case of a table-driven test after the `name` field of its row,
// so a failure says which row broke.
#ifndef MAXFLOW_TESTS_CASE_NAME_H
#define MAXFLOW_TESTS_CASE_NAME_H

#include <gtest/gtest.h>

#include <string>

struct CaseName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
};

#endif
