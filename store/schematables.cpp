// The tables of the database in their documented column order.
// Column spec: "name type[!]" where type is T<n> text of n GBK bytes, M money, F float,
// I integer, B bit (default 0), D date, DT date-time, ID identity; '!' marks the key.

#include "store/schematables.h"

namespace store {

const std::vector<TableSpec> &tableSpecs()
{
    static const std::vector<TableSpec> specs = {
        // --- system and organisation ---
        {"操作员信息表", "操作员代号 T6!, 操作员姓名 T12, 操作员类别 T24, 操作员密码 T128, 所属部门 T50, 部门编号 T4",
         {"操作员姓名"}, true},
        {"权限信息表", "操作员代号 T6, 功能名称 T24", {"操作员代号"}, false},
        {"登录日志表", "流水编号 ID!, 登录时间 DT, 操作员 T12, 所属部门 T50", {"登录时间"}, true},
        {"操作流水表", "流水号 ID!, 发生时间 DT, 业务内容 T100, 操作员 T12", {"发生时间"}, true},
        {"部门信息",
         "部门编号 T4!, 部门名称 T50, 部门地址 T50, 部门电话 T24, 部门传真 T24, 联系人 T50, 车牌字头 T10, "
         "最后入库单号 T8, 最后出库单号 T8, 最后托修单号 T8, 最后结算单号 T8, 最后美容单号 T8, 最后装簧单号 T8, "
         "最后员工编号 T4, 最后操作员号 T4, 最后供应商号 T4, 最后会员编号 T4",
         {"部门名称"}, true},
        {"员工信息表", "员工编号 T6!, 员工姓名 T20, 所在部门 T50, 组别 T24, 级别 T24, 员工代号 T12", {"员工姓名", "所在部门"}, true},

        // --- goods and stock ---
        {"物品类别", "物品类别编号 T3!, 物品类别 T24, 最后编号 T9", {"物品类别"}, true},
        {"物品信息表",
         "物品编号 T12!, 物品名称 T50, 物品规格 T50, 物品类别 T24, 物品单位 T12, 品牌 T24, 参考进货价 M, "
         "参考销售价 M, 最低销售价 M, 最高库存限额 F, 最低库存限额 F, 条形码 T24",
         {"物品名称", "物品类别", "条形码"}, true},
        {"物品库存表",
         "物品编号 T12!, 仓库 T50!, 物品名称 T50, 物品类型 T24, 物品规格 T50, 品牌 T24, 物品单位 T12, 条形码 T24, "
         "建议销售价 M, 最低销售价 M, 最高库存限额 F, 最低库存限额 F, 物品数量 F, 总成本 M, 平均成本 F, 最后修改人 T12",
         {"仓库", "物品名称", "条形码", "物品编号 WHERE 物品数量 < 最低库存限额"}, true},
        {"仓库信息表", "仓库编号 T4!, 仓库名称 T50, 仓管员 T12", {"仓库名称"}, true},
        {"入库单主表",
         "入库单编号 T12!, 入库日期 D, 交货单位 T50, 收料仓库 T50, 入库类型 T24, 实际单号 T12, 制单人 T12, 经办人 T12, 摘要 T100",
         {"入库日期", "实际单号"}, true},   // 实际单号: the transfer note a stock-in note received
        {"入库单子表",
         "入库单明细编号 ID!, 入库单编号 T12, 物品编号 T12, 物品类型 T24, 物品名称 T50, 物品规格 T50, 物品单位 T12, "
         "物品单价 F, 物品数量 F, 金额合计 M",
         {"入库单编号", "物品编号"}, true},
        {"出库单主表",
         "出库单编号 T12!, 出库日期 D, 领料部门 T50, 出料仓库 T50, 出库类型 T24, 实际单号 T12, 制单人 T12, 经办人 T12, "
         "业务员 T12, 摘要 T100, 付款标志 B, 付款时间 D, 审核人 T12, 审核时间 D, 审核标志 B, 审核状态 T12, 对应单号 T12",
         // 实际单号: the stock-out query finds a note by it; the unpaid sales the pending-charges
         // list shows are a few rows of years of notes.
         {"出库日期", "领料部门", "upper(领料部门)", "实际单号", "出库单编号 WHERE 付款标志 = 0"}, true},
        {"出库单子表",
         "出库单明细编号 ID!, 出库单编号 T12, 物品编号 T12, 物品类型 T50, 物品名称 T50, 物品规格 T50, 物品单位 T12, "
         "物品单价 F, 物品数量 F, 金额合计 M",
         {"出库单编号", "物品编号"}, true},
        {"盘盈损单主表",
         "盘点单编号 T12!, 盘点日期 D, 仓库 T50, 盘损状态 T12, 实际单号 T12, 摘要 T50, 制单人 T12, 经办人 T12",
         {"盘点日期"}, true},
        {"盘盈损单子表",
         "盘点单明细编号 ID!, 盘点单编号 T12, 物品编号 T12, 品牌 T24, 物品类型 T24, 物品名称 T50, 物品规格 T50, "
         "物品单位 T12, 物品单价 F, 物品数量 F, 金额合计 M",
         {"盘点单编号", "物品编号"}, true},
        {"业务流水",
         "自动编号 ID!, 单据编号 T12, 物品编号 T12, 物品名称 T50, 物品规格 T50, 物品单位 T12, 业务名称 T50, 统计标志 T24, "
         "发生时间 D, 部门名称 T50, 入库数量 F, 入库金额 M, 出库数量 F, 出库金额 M, 经办人 T12, 当时库存 F, "
         "当时库存金额 M, 单价 M",
         {"单据编号", "物品编号,发生时间", "发生时间", "部门名称,物品编号"}, true},
        {"月报临时表",
         "物品编号 T12, 物品名称 T100, 单位 T12, 物品规格 T50, 仓库 T50, 当前库存数量 F, 当前库存金额 F, 物品单价 F, "
         "入库量合计 F, 入库金额合计 F, 出库量合计 F, 出库金额合计 F, 入库量差额 F, 入库金额差额 F, 出库量差额 F, 出库金额差额 F",
         {"物品编号"}, false},
        // Running in/out totals of the ledger per goods and warehouse at the end of each
        // month it moved (月份 = yyyymm); written with every ledger row (stock/stockrules).
        {"业务流水月末累计",
         "物品编号 T12!, 仓库 T50!, 月份 I!, 入库数量 F, 入库金额 M, 出库数量 F, 出库金额 M",
         {}, true},
        // The same per kind of movement (统计标志) with the number of ledger rows, and each
        // goods' totals to date in a row of its own (store/ledgertotals.h).
        {"业务流水分类月末累计",
         "物品编号 T12!, 仓库 T50!, 月份 I!, 笔数 I, "
         "外购入库量 F, 外购入库金额 M, 调拨入库量 F, 调拨入库金额 M, 退回入库量 F, 退回入库金额 M, 领用出库量 F, 领用出库金额 M, 销售出库量 F, 销售出库金额 M, 调拨出库量 F, 调拨出库金额 M, 退出出库量 F, 退出出库金额 M",
         {}, true},
        {"业务流水累计",
         "物品编号 T12!, 仓库 T50!, 最后月份 I, 笔数 I, 入库数量 F, 入库金额 M, 出库数量 F, 出库金额 M, "
         "外购入库量 F, 外购入库金额 M, 调拨入库量 F, 调拨入库金额 M, 退回入库量 F, 退回入库金额 M, 领用出库量 F, 领用出库金额 M, 销售出库量 F, 销售出库金额 M, 调拨出库量 F, 调拨出库金额 M, 退出出库量 F, 退出出库金额 M",
         {}, true},
        // Every goods' totals (as 业务流水累计) at the end of each year from its first year of
        // movement to the year before its last, so that a period from a year's first day
        // joins its start by equality (store/ledgertotals.h).
        {"业务流水年末累计",
         "物品编号 T12!, 仓库 T50!, 年份 I!, 笔数 I, 入库数量 F, 入库金额 M, 出库数量 F, 出库金额 M, "
         "外购入库量 F, 外购入库金额 M, 调拨入库量 F, 调拨入库金额 M, 退回入库量 F, 退回入库金额 M, 领用出库量 F, 领用出库金额 M, 销售出库量 F, 销售出库金额 M, 调拨出库量 F, 调拨出库金额 M, 退出出库量 F, 退出出库金额 M",
         {}, true},
        {"入库单子表临时表",
         "入库单编号 T12, 物品编号 T12, 物品类型 T24, 物品名称 T50, 物品规格 T50, 物品单位 T12, 物品单价 F, 物品数量 F, 金额合计 M",
         {}, false},
        {"出库单子表临时表",
         "出库单编号 T12, 物品编号 T12, 物品类型 T50, 物品名称 T50, 物品规格 T50, 物品单位 T12, 物品单价 F, 物品数量 F, 金额合计 M",
         {}, false},

        // --- workshop ---
        {"托修单主表",
         "托修单编号 T12!, 服务部门 T50, 实际单号 T12, 接车时间 D, 预计完工时间 D, 车牌号码 T30, 车型 T50, 颜色 T12, "
         "VIN码 T24, 发动机号 T24, 接车里程 I, 托修单位 T50, 联系人 T20, 联系电话 T24, 联系手机 T12, 地址 T100, 邮编 T6, "
         "传真 T12, 接车前检查 T100, 附加管理费 F, 车辆状态 T24, 备注 T100, 业务接待 T20, 维修技师 T20, 质检员 T20, "
         "客户名 T12, 制单员 T20, 审核标志 B, 取车标志 B, 完成标志 B, 付款标志 B",
         // 完成标志 = 0: the orders not yet finished, which the workshop board reads among years
         // of finished ones (a settled order is finished when paid; an unsettled one never is).
         {"接车时间", "车牌号码", "托修单位", "upper(车牌号码)", "接车时间 WHERE 完成标志 = 0"}, true},
        {"托修单子表",
         "托修单明细编号 ID!, 托修单编号 T12, 维修项目 T100, 工时 F, 工时费 F, 物品编号 T20, 物品名称 T100, 单位 T12, "
         "物品成本价 F, 物品单价 F, 物品数量 F, 材料总成本 F, 材料金额合计 F, 备注 T100",
         {"托修单编号"}, true},
        {"结算单主表",
         "结算单编号 T12!, 服务部门 T50, 托修单编号 T12, 实际单号 T12, 接车时间 D, 完工时间 D, 应结算时间 D, 车牌号码 T30, "
         "车型 T50, 颜色 T12, VIN码 T24, 发动机号 T24, 接车里程 I, 托修单位 T50, 联系人 T20, 联系电话 T24, 联系手机 T12, "
         "地址 T100, 邮编 T6, 传真 T12, 附加管理费 F, 整单金额合计 M, 车辆状态 T12, 结算类型 T12, 付款标志 B, 付款时间 D, "
         "审核标志 B, 备注 T100, 结算员 T20, 维修技师 T20, 总质检员 T20, 客户名 T12, 制单员 T20",
         {"托修单编号", "完工时间", "车牌号码", "托修单位", "upper(车牌号码)", "结算单编号 WHERE 付款标志 = 0"}, true},
        {"结算单子表",
         "结算单明细编号 ID!, 结算单编号 T12, 维修项目 T100, 工时 F, 工时费 F, 物品编号 T20, 物品名称 T100, 单位 T12, "
         "物品成本价 F, 物品单价 F, 物品数量 F, 材料总成本 F, 材料金额合计 F, 备注 T100, 工时单价 F",
         {"结算单编号"}, true},
        // The column of the workshop board each repair order stands in (workshop/board.h); an
        // order without a row waits for dispatch.
        {"维修看板状态表", "托修单编号 T12!, 状态 T12, 修改时间 DT, 操作员 T20", {}, true},
        {"现金帐表",
         "流水号 ID!, 单据编号 T12, 部门名称 T50, 业务名称 T50, 收费时间 D, 服务收费金额 M, 材料成本金额 M, "
         "材料收费金额 M, 总收费金额 M, 收费人 T12, 收费标志 B, 收款时间 D, 收款方式 T24",
         {"单据编号", "收费时间", "收款时间"}, true},
        // Per receipt day, department and business: the received rows of the cash book and
        // their money sums, kept by every writer of the cash book (store/cashdaysums.h).
        {"现金帐表日累计",
         "收款时间 D!, 部门名称 T50!, 业务名称 T50!, 笔数 I, 服务收费金额 M, 材料成本金额 M, 材料收费金额 M, 总收费金额 M",
         {}, true},
        {"服务项目类别信息表", "服务项目类别 T50!", {}, true},
        {"服务项目信息表", "服务项目类别 T50, 服务项目名称 T100, 服务收费金额 M, 最低收费金额 M",
         {"服务项目类别", "服务项目名称"}, false},

        // --- customers, cards, service notes, suppliers ---
        {"客户信息表",
         "车牌号码 T30!, 客户姓名 T50, 联系电话 T24, 车型 T50, 颜色 T12, 里程数 I, 车架码 T24, 机头码 T24, 单位 T50, "
         "联系人 T20, 手机号码 T12, 地址 T100, 邮编 T6, 传真 T20, 备注 T100, 购保险信息 T200, 年审时间 D, 购保险时间 D, "
         "换机油时间 D, 打腊时间 D, 封釉时间 D, 二保时间 D, 冼车卡时间 D, 建档时间 D, 建档部门 T50, 会员级别 T24",
         {"客户姓名", "建档部门", "年审时间", "购保险时间", "换机油时间", "打腊时间", "封釉时间", "二保时间", "冼车卡时间", "upper(车牌号码)"}, true},
        // Per due-date column of 客户信息表 (种类, the column's name) and date as stored: how
        // many customers hold it, kept by every writer of those dates (store/reminderdays.h).
        {"客户提醒日累计", "种类 T12!, 日期 D!, 客户数 I", {}, true},
        // Per plate, the next service by mileage estimated from its repair orders' readings
        // for one interval (store/serviceestimates.h); kept with every repair order save.
        {"车辆保养估算",
         "车牌号码 T30!, 日均里程 F, 最近接车时间 D, 最近接车里程 I, 保养间隔里程 I, 预计保养日期 D, 预计保养里程 I",
         {"保养间隔里程,预计保养日期 DESC,车牌号码"}, true},
        // The plates of 车辆保养估算 without a customer record of that plate (few or none), so
        // the count of customers due by mileage reads the estimates alone and takes these off.
        {"车辆保养估算无客户", "车牌号码 T30!", {}, true},
        {"洗车卡信息表",
         "流水号 ID!, 洗车卡号 T24, 印刷卡号 T50, 车牌号码 T20, 客户名称 T50, 联系电话 T50, 开卡日期 D, 开卡部门 T50, "
         "开卡金额 M, 付款标志 B, 洗车卡类别 T24, 洗车卡名称 T24, 洗车卡可使用次数 I, 洗车卡已使用次数 I, "
         "洗车卡开始使用时间 D, 洗车卡结束使用时间 D, 过期标志 B, 备注 T100, 审核标志 B, 审核人 T20, 审核状态 T12, 审核时间 D",
         {"洗车卡号", "车牌号码", "开卡日期", "客户名称", "upper(车牌号码)", "洗车卡号,流水号 WHERE 付款标志 = 0"}, true},
        {"会员类别信息表", "会员类别 T24!, 会员描述 T50", {}, true},
        {"客户消费表",
         "流水号 ID!, 车牌号码 T50, 客户姓名 T50, 消费类型 T24, 消费时间 D, 服务部门 T50, 服务员工 T20, 收费金额 M, 单据编号 T12",
         {"车牌号码", "消费时间", "单据编号", "客户姓名"}, true},
        {"美容单主表",
         "美容单编号 T12!, 服务部门 T50, 服务时间 D, 车牌号码 T12, 实际单号 T12, 会员服务 B, 类型 T12, 收费金额 M, "
         "会员卡编号 T12, 印刷卡号 T50, 开卡部门 T50, 已用次数 I, 剩余次数 I, 洗车员 T12, 摘要 T50, 付款标志 B, 付款时间 D, "
         "收款员 T20, 对帐员 T20, 审核标志 B, 审核人 T20, 审核时间 D, 审核状况 T12, 结算方式 T12",
         {"服务时间", "车牌号码", "会员卡编号", "upper(车牌号码)", "美容单编号 WHERE 付款标志 = 0"}, true},
        {"装簧单主表",
         "装簧单编号 T12!, 服务部门 T50, 接收时间 D, 取车时间 D, 实际单号 T12, 车牌号码 T20, 车型 T12, 颜色 T12, 里程数 I, "
         "车架码 T24, 机头码 T24, 联系人 T12, 托修单位 T50, 联系电话 T16, 联系手机 T12, 接车员 T12, 机修员 T12, 冷电员 T12, "
         "板喷员 T12, 装簧员 T12, 美容员 T12, 检验员 T12, 检验员1 T12, 检验员2 T12, 检验员3 T12, 检验员4 T12, "
         "接车前检查 T100, 保修项目一 T50, 保修项目二 T50, 保修项目三 T50, 保修期一 I, 保修期二 I, 保修期三 I, "
         "车辆状态 T12, 取车标志 B, 完成状态 B, 收费标志 B, 付款标志 B, 付款时间 D, 审核标志 B, 审核人 T12, 审核时间 D, 审核状况 T12",
         {"接收时间", "车牌号码"}, true},
        {"装簧单子表",
         "装簧单编号 T12, 托收项目 T100, 工时费 M, 标料编号 T20, 物品名称 T100, 单位 T12, 物品单价 F, 物品数量 F, 金额合计 M, 备注 T100",
         {"装簧单编号"}, false},
        {"供销商信息表",
         "供销商编号 T6!, 供销商名称 T100, 供销商类型 T12, 联系人 T20, 职务 T24, 联系电话 T24, 传真号码 T24, 手机号码 T24, "
         "收款全称 T50, 开户行 T50, 帐号 T24, 联系地址 T50, 电子邮箱 T50",
         {"供销商名称"}, true},
        // The search keys of the rows clerks look up by typing (store/searchkeys.h): 种类
        // 客户/物品/供销商/服务项目, 编号 the row's code (plate, goods code, supplier code, the
        // service item's name), 名称 the name its pinyin initials 简拼 were made from, 检索 the
        // searched columns in lower case with the initials; read in code order by the index.
        {"检索简拼表", "种类 T12!, 编号 T100!, 名称 T100, 简拼 T100, 检索 T400", {"种类,编号,检索"}, true},
    };
    return specs;
}

} // namespace store
