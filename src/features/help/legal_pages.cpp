#include "legal_pages.h"

#include "widgets/ui_style.h"

#include <QLabel>
#include <QVBoxLayout>

namespace welmora {

namespace {

LegalBlock section(const QString& text)
{
    return {LegalBlock::Kind::Section, text};
}

LegalBlock body(const QString& text)
{
    return {LegalBlock::Kind::Body, text};
}

} // namespace

LegalDocumentPage::LegalDocumentPage(const QString& barTitle, const QString& documentTitle,
                                     const QList<LegalBlock>& blocks, QWidget* parent, const QDate& date)
    : HelpPage(barTitle, parent), m_documentTitle(documentTitle), m_dateText(formatDate(date))
{
    QLabel* heading = addText(column(), documentTitle, sizes::kPageTitleText, true, 0, 0, 10);
    heading->setObjectName(QStringLiteral("legalDocumentTitle"));
    heading->setAlignment(Qt::AlignHCenter);
    for (const QString& line : {QStringLiteral("版本更新日期："), QStringLiteral("版本生效日期：")}) {
        const bool last = line.startsWith(QStringLiteral("版本生效"));
        QLabel* date = addText(column(), line + m_dateText, sizes::kControlText, false, 0, 0, last ? 14 : 2);
        date->setObjectName(QStringLiteral("legalDateLine"));
        date->setStyleSheet(colourStyle(palette::kHintText));
    }
    for (const LegalBlock& block : blocks) {
        if (block.kind == LegalBlock::Kind::Section)
            addText(column(), block.text, sizes::kHeadingText, true, 0, 14, 6);
        else
            addText(column(), block.text, sizes::kTitleText, false, 1.6, 0, 6);
    }
    column()->addStretch();
}

QString LegalDocumentPage::formatDate(const QDate& date)
{
    return QStringLiteral("%1年%2月%3日")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

UserAgreementPage::UserAgreementPage(QWidget* parent, const QDate& date)
    : LegalDocumentPage(name(), QStringLiteral("《Fendrel》") + name(), blocks(OperatorInfo::current()),
                        parent, date)
{}

QList<LegalBlock> UserAgreementPage::blocks(const OperatorInfo& info)
{
    QList<LegalBlock> list;
    list << body(
        QStringLiteral(
            "欢迎您使用《Fendrel》纸箱尺寸计算工具（以下简称“本产品”）！本产品由%1（以下简称“我们”）"
            "开发并运营。在使用本产品及相关服务之前，请您仔细阅读本《用户服务协议》（以下简称“本协议”）。")
            .arg(info.name));
    list << section(QStringLiteral("【特别提示】"));
    list << body(QStringLiteral(
        "请您务必审慎阅读、充分理解本协议各条款内容，特别是免除或者限制我们责任的条款、对您的权利进行"
        "限制的条款，以及约定争议解决方式和法律适用的条款。如您对本协议有任何疑问，可通过本协议"
        "列明的方式向我们咨询。"));
    list << body(QStringLiteral(
        "您点击同意、登录或以其他任何方式使用本产品，即视为您已阅读并接受本协议的全部内容，本协议即在"
        "您与我们之间产生法律约束力。如您不同意本协议的任何内容，请立即停止使用本产品。"));

    const QList<QPair<QString, QStringList>> sections = {
        {QStringLiteral("服务内容"),
         {QStringLiteral("本产品是一款面向纸板、纸箱行业的纸箱尺寸计算工具，为您提供纸板展开尺寸、面积、总价"
                         "和体积的计算，"
                         "展开图与立体图预览，计算记录与订购单管理，以及尺寸换算、印刷文字校对等辅助功能。"),
          QStringLiteral(
              "我们有权根据业务发展的需要，对服务的全部或部分内容进行调整、升级、变更、中止或终止，并在应用内"
              "予以公告。"),
          QStringLiteral(
              "鉴于软件与网络服务的特殊性，我们不保证服务不会中断，也不对服务的及时性、连续性作出保证；因系统"
              "维护、升级等原因需要暂停服务的，我们将尽可能提前告知。")}},
        {QStringLiteral("账号注册与使用"),
         {QStringLiteral("您应当使用本人真实、有效的手机号码注册并登录本产品，并对所提供信息的真实性负责。"),
          QStringLiteral(
              "账号仅限您本人使用，不得以任何方式赠与、借用、出租、转让或售卖。因您保管不善导致账号被他人使用"
              "的，由此产生的后果由您自行承担。"),
          QStringLiteral(
              "如您违反本协议或相关法律法规，我们有权视情节轻重对您的账号采取警告、限制功能、暂停使用直至"
              "注销等措施。")}},
        {QStringLiteral("用户行为规范"),
         {QStringLiteral("您在使用本产品的过程中，不得从事下列行为："),
          QStringLiteral("（1）制作、上传、复制、传播违反国家法律法规、危害国家安全或社会公共利益的内容；"),
          QStringLiteral("（2）侮辱、诽谤他人，或侵害他人名誉权、肖像权、隐私权、知识产权等合法权益；"),
          QStringLiteral("（3）传播病毒、木马等恶意程序，或以任何方式干扰、破坏本产品及相关系统的正常运行；"),
          QStringLiteral("（4）其他违反法律法规、社会公德或本协议约定的行为。")}},
        {QStringLiteral("知识产权声明"),
         {QStringLiteral(
             "本产品的软件程序、界面设计、计算公式、图形、文字及其他相关内容的知识产权均归我们所有，受《中华"
             "人民"
             "共和国著作权法》《中华人民共和国商标法》等法律法规保护。未经我们书面许可，任何单位和个人不得"
             "对上述内容进行复制、修改、翻译、反向工程、反向编译或反汇编，亦不得将其用于任何商业目的。")}},
        {QStringLiteral("免责声明"),
         {QStringLiteral("因不可抗力（包括但不限于自然灾害、政府行为、网络故障、黑客攻击等）导致服务中断或数"
                         "据丢失的，我们"
                         "不承担责任，但将尽力减少由此给您造成的损失。"),
          QStringLiteral("本产品提供的计算结果、展开图及公式仅供参考。纸箱的实际生产尺寸受纸板楞型、厚度、设"
                         "备及工艺等因素"
                         "影响，生产时请以纸箱厂的实际要求为准。")}},
        {QStringLiteral("协议的变更与终止"),
         {QStringLiteral(
             "我们有权根据法律法规的变化及业务发展的需要修改本协议，修改后的协议将在应用内公布。若您不同意修"
             "改后"
             "的内容，应停止使用本产品；您在协议变更后继续使用本产品的，即视为您已接受修改后的协议。")}},
        {QStringLiteral("法律适用与争议解决"),
         {QStringLiteral(
             "本协议的订立、生效、履行、解释及争议解决，均适用中华人民共和国法律。因本协议引起的或与本协议有"
             "关"
             "的任何争议，双方应首先友好协商解决；协商不成的，任何一方均可向我们所在地有管辖权的人民法院"
             "提起诉讼。")}},
        {QStringLiteral("联系方式"),
         {QStringLiteral(
              "如您对本协议有任何疑问、意见或建议，可通过应用内的“客服”入口与我们联系，或发送邮件至：%1。"
              "我们将在收到后尽快答复。")
              .arg(info.contact)}},
    };
    int number = 1;
    for (const auto& [title, paragraphs] : sections) {
        list << section(QStringLiteral("%1. %2").arg(number++).arg(title));
        for (const QString& paragraph : paragraphs)
            list << body(paragraph);
    }
    return list;
}

PrivacyPolicyPage::PrivacyPolicyPage(QWidget* parent, const QDate& date)
    : LegalDocumentPage(QStringLiteral("隐私政策"), QStringLiteral("《Fendrel》隐私政策"),
                        blocks(OperatorInfo::current()), parent, date)
{}

QList<LegalBlock> PrivacyPolicyPage::blocks(const OperatorInfo& info)
{
    const QStringList chapters = {
        QStringLiteral("一、我们如何收集和使用您的个人信息"),
        QStringLiteral("二、我们如何存储您的个人信息"),
        QStringLiteral("三、我们如何共享、转让、公开披露您的个人信息"),
        QStringLiteral("四、我们如何保护您的个人信息"),
        QStringLiteral("五、您的权利"),
        QStringLiteral("六、未成年人保护"),
        QStringLiteral("七、本政策如何更新"),
        QStringLiteral("八、如何联系我们"),
    };

    QList<LegalBlock> list;
    list << body(
        QStringLiteral(
            "《Fendrel》（以下简称“本产品”）由%1（以下简称“我们”）开发并运营。我们深知个人信息对您的"
            "重要性，并会尽全力保护您的个人信息安全。我们将恪守权责一致、目的明确、选择同意、最少够用、"
            "确保安全、主体参与、公开透明的原则，依法处理您的个人信息。")
            .arg(info.name));
    list << body(QStringLiteral(
        "请您在使用本产品前仔细阅读并充分理解本隐私政策（以下简称“本政策”），在确认理解并同意后再"
        "开始使用。本政策将帮助您了解以下内容："));
    list << body(chapters.join(QLatin1Char('\n')));

    list << section(chapters[0]);
    list << body(QStringLiteral(
        "我们会遵循正当、合法、必要的原则，仅为实现本产品功能的目的收集和使用您的个人信息。在您阅读"
        "并同意本政策之前，我们不会收集您的任何个人信息。"));
    list << section(QStringLiteral("1. 账号注册与登录"));
    list << body(QStringLiteral(
        "当您注册、登录本产品时，我们需要收集您的手机号码，用于创建账号、验证身份及保障账号安全。如您"
        "拒绝提供手机号码，将无法登录和使用本产品。"));
    list << section(QStringLiteral("2. 设备识别与安全保障"));
    list << body(QStringLiteral(
        "为识别设备、保障账号与服务安全，我们会读取设备标识信息并据此生成唯一的设备编号；同时记录应用"
        "本次是否为冷启动，用于统计应用的启动次数。"));
    list << section(QStringLiteral("3. 纸箱计算核心功能"));
    list << body(QStringLiteral(
        "您在使用计算功能时输入的尺寸、数量、单价、材质、备注等数据，以及计算结果、历史记录、订购单和"
        "您上传的图片、文件，均只保存在您的本地设备上，不会上传至我们的服务器。"));
    list << section(QStringLiteral("4. 第三方SDK信息收集说明"));
    list << body(QStringLiteral(
        "为统计产品使用情况、改进产品体验，本产品集成了友盟+（Umeng）统计分析SDK。在您同意本政策后，"
        "该SDK可能收集您的设备信息（如设备型号、操作系统版本、设备标识符）及使用信息（如启动次数、"
        "使用时长）。该SDK对信息的处理同时遵循其运营方的隐私政策。"));
    list << section(QStringLiteral("5. 我们不会收集的信息"));
    list << body(QStringLiteral(
        "我们不会收集您的通讯录、短信、通话记录和位置信息，不会调用您的摄像头或麦克风，不会收集您的身份"
        "证件、银行卡等身份及财产信息，不使用 Cookie 跟踪您的行为，也不会读取您设备上的文件。只有在"
        "您主动选择上传图片或文件时，本产品才会使用您所选择的那一个文件。"));

    list << section(chapters[1]);
    list << body(QStringLiteral(
        "1. 您的登录信息（手机号码及登录状态）存储在我们的服务器上；其他数据，包括计算记录、订购单及上传"
        "的附件，仅存储在您的本地设备上。"));
    list << body(QStringLiteral(
        "2. 我们仅在实现本政策所述目的所必需的最短期限内保留您的个人信息，超出保留期限后将予以删除或"
        "匿名化处理。"));
    list << body(QStringLiteral(
        "3. 我们采用符合业界标准的安全防护措施保护您的个人信息，防止其遭到未经授权的访问、公开披露、"
        "使用、修改、损坏或丢失。"));

    list << section(chapters[2]);
    list << body(QStringLiteral(
        "1. 共享：除以下情形外，我们不会与任何公司、组织和个人共享您的个人信息：（1）事先获得您的明确"
        "同意；（2）根据法律法规的规定，或行政、司法机关的强制性要求；（3）在实现统计功能所必需的范围"
        "内，与本政策所述的统计服务合作方（友盟+）共享。"));
    list << body(QStringLiteral(
        "2. 转让：我们不会将您的个人信息转让给任何公司、组织和个人，但事先获得您的明确同意或法律法规另有"
        "规定的除外。"));
    list << body(QStringLiteral(
        "3. 公开披露：我们不会公开披露您的个人信息，除非获得您的明确同意，或基于法律法规、诉讼及政府"
        "主管部门的强制性要求。"));

    list << section(chapters[3]);
    list << body(QStringLiteral(
        "我们使用加密传输保护您的账号信息在网络传输中的安全，严格限制有权访问个人信息的人员范围，并定期"
        "审查信息收集、存储和处理的做法。请您理解，互联网环境并非百分之百安全，我们将尽力确保您的信息"
        "安全，但无法保证信息的绝对安全。如不幸发生个人信息安全事件，我们将依法及时告知您。"));

    list << section(chapters[4]);
    list << body(QStringLiteral(
        "1. 查阅与更正：您可以在应用内查看您的账号信息；如发现信息有误，可联系客服予以更正。"));
    list << body(QStringLiteral("2. 删除：您可以在记录页面随时删除保存在本地的计算记录和订购单。"));
    list << body(QStringLiteral(
        "3. 撤回同意：您可以通过停止使用并卸载本产品，或联系客服的方式撤回您的同意。撤回同意不影响此前"
        "基于您的同意已进行的信息处理。"));
    list << body(QStringLiteral(
        "4. 注销账号：您可以联系客服申请注销账号，我们将在核实您的身份后及时处理；账号注销后，我们将删除"
        "或匿名化处理您的个人信息。"));

    list << section(chapters[5]);
    list << body(QStringLiteral(
        "本产品主要面向企业及成年用户。若您是未满18周岁的未成年人，请在监护人的陪同下阅读本政策，并在"
        "取得监护人同意后使用本产品。如我们发现在未获得监护人同意的情况下收集了未成年人的个人信息，"
        "将尽快删除相关数据。"));

    list << section(chapters[6]);
    list << body(QStringLiteral(
        "我们可能会适时修订本政策，修订后的内容将在应用内公布。对于重大变更，例如收集和使用个人信息的"
        "目的、方式或范围发生变化，我们会以弹窗等显著方式通知您，并再次征得您的同意。"));

    list << section(chapters[7]);
    list << body(
        QStringLiteral("如您对本政策或个人信息保护有任何疑问、意见或建议，可通过以下方式与我们联系："));
    list << body(
        QStringLiteral("运营方：%1\n联系方式：%2\n所在地区：%3").arg(info.name, info.contact, info.region));
    list << body(QStringLiteral("我们将在收到您的问题并核实您的身份后，于十五个工作日内予以答复。"));
    return list;
}

QWidget* createUserAgreementPage()
{
    return new UserAgreementPage;
}

QWidget* createPrivacyPolicyPage()
{
    return new PrivacyPolicyPage;
}

} // namespace welmora
